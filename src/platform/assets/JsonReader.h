#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/base/Math.h"

namespace kivo {

// A value inside an authored JSON file that knows where it is, so every
// loader reports faults the same way (file, JSON pointer, fault) through
// AssetError. Readers are cheap views: the document must outlive them.
class JsonReader {
  public:
    // Parses a whole file; a syntax error fails with its byte position.
    static nlohmann::json Parse(const std::string& text, const std::string& file);

    JsonReader(const nlohmann::json& value, std::string file, std::string path = "");

    const nlohmann::json& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

    [[noreturn]] void Fail(const std::string& fault) const;

    // Objects. A missing required member fails with "missing <key>".
    bool Has(std::string_view key) const;
    JsonReader operator[](std::string_view key) const;
    std::optional<JsonReader> Find(std::string_view key) const;
    // Fails on a member not in `keys` (catches misspelt names).
    void AllowOnly(std::initializer_list<std::string_view> keys) const;
    // Every member with its key, in the document's order.
    std::vector<std::pair<std::string, JsonReader>> Members() const;

    // Arrays.
    std::vector<JsonReader> Items() const;

    float Float() const;
    int Int() const;
    bool Bool() const;
    std::string String() const;
    // [x, y, z]
    Vector3 Vec3() const;
    // A number from 0 to 1 (both inclusive).
    float Chance() const;

    // Optional members with a fallback.
    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, const std::string& fallback) const;
    Vector3 Vec3(std::string_view key, const Vector3& fallback) const;
    float Chance(std::string_view key, float fallback) const;

  private:
    void ExpectObject() const;
    static std::string Escape(std::string_view token);

    const nlohmann::json* value_;
    std::string file_;
    std::string path_;
};

}  // namespace kivo
