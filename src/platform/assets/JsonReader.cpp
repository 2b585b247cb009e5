/*
 * Wraps nodes of a parsed nlohmann document in readers that each carry a file name and a JSON
 * pointer to their node. Going down through operator[], Find, Members or Items makes a child
 * reader with one more pointer token, so a fault raised deep in the tree names its exact place.
 * The typed getters check the node's type before converting it. Their keyed overloads go through
 * Find first, so a fallback stands in for an absent member but not for one of the wrong type.
 */
#include "platform/assets/JsonReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

// The library returns a C string; as a std::string it can be joined to the literals in the
// messages with +.
std::string TypeName(const nlohmann::json& value) {
    return value.type_name();
}

}  // namespace

nlohmann::json JsonReader::Parse(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // No node exists yet to point at, so the path stays empty and the byte position locates
        // the fault.
        throw AssetError(file, "", fmt::format("not valid JSON at byte {}", e.byte));
    } catch (const nlohmann::json::out_of_range&) {
        // A number beyond the range of a double ("1e999").
        throw AssetError(file, "", "not valid JSON: a number out of range");
    }
}

JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string path)
    : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

// It never returns, and the callers rely on that: what follows a failed check may assume the check
// passed.
void JsonReader::Fail(const std::string& fault) const {
    throw AssetError(file_, path_, fault);
}

// Keeps a key containing a slash from reading as two pointer tokens. Each input character is
// looked at once, so a written "~" is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string JsonReader::Escape(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

void JsonReader::ExpectObject() const {
    if (!value_->is_object()) {
        Fail("expected an object, found " + TypeName(*value_));
    }
}

// Answers false for a value that is not an object, where operator[] and Find fail.
bool JsonReader::Has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::operator[](std::string_view key) const {
    ExpectObject();
    auto it = value_->find(key);
    if (it == value_->end()) {
        // Reported at the object's own path, since the absent member has none.
        Fail(fmt::format("missing {}", key));
    }
    return JsonReader(*it, file_, path_ + "/" + Escape(key));
}

std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
    ExpectObject();
    auto it = value_->find(key);
    // Only absence gives nullopt. A member written as null is present, so Float("x", 1) on {"x":
    // null} fails instead of returning 1.
    if (it == value_->end()) {
        return std::nullopt;
    }
    return JsonReader(*it, file_, path_ + "/" + Escape(key));
}

void JsonReader::AllowOnly(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, member] : Members()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            // Failing through the member's reader makes the path point at the unknown member, not
            // at the object around it.
            member.Fail("unknown member " + key);
        }
    }
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
    ExpectObject();
    std::vector<std::pair<std::string, JsonReader>> members;
    members.reserve(value_->size());
    for (const auto& [key, member] : value_->items()) {
        // items() refers to the nodes inside the document, so the address kept by the reader stays
        // valid after the loop.
        members.emplace_back(key, JsonReader(member, file_, path_ + "/" + Escape(key)));
    }
    return members;
}

std::vector<JsonReader> JsonReader::Items() const {
    if (!value_->is_array()) {
        Fail("expected an array, found " + TypeName(*value_));
    }
    std::vector<JsonReader> items;
    items.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) {
        // The index is the pointer token: the second element of "/points" gets the path
        // "/points/1".
        items.emplace_back((*value_)[i], file_, path_ + "/" + std::to_string(i));
    }
    return items;
}

float JsonReader::Float() const {
    if (!value_->is_number()) {
        Fail("expected a number, found " + TypeName(*value_));
    }
    double v = value_->get<double>();
    // Tested after narrowing, because a finite double can still be too large for a float: 1e39
    // parses, but turns infinite here and is refused.
    if (!std::isfinite(static_cast<float>(v))) {
        Fail(fmt::format("{} is out of range", v));
    }
    return static_cast<float>(v);
}

int JsonReader::Int() const {
    // The test is on how the number was written: 3.0 is stored as floating point and refused,
    // though its value is whole.
    if (!value_->is_number_integer()) {
        Fail("expected a whole number, found " +
             (value_->is_number() ? fmt::format("{}", value_->get<double>()) : TypeName(*value_)));
    }
    auto v = value_->get<long long>();
    // Compared while still wide, so 3000000000 is reported instead of being cut down to some other
    // int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Fail(fmt::format("{} is out of range", v));
    }
    return static_cast<int>(v);
}

bool JsonReader::Bool() const {
    if (!value_->is_boolean()) {
        Fail("expected true or false, found " + TypeName(*value_));
    }
    return value_->get<bool>();
}

std::string JsonReader::String() const {
    if (!value_->is_string()) {
        Fail("expected a string, found " + TypeName(*value_));
    }
    return value_->get<std::string>();
}

Vector3 JsonReader::Vec3() const {
    // Exactly three elements are required, which makes the fixed indices below valid.
    if (!value_->is_array() || value_->size() != 3) {
        Fail("expected [x, y, z]");
    }
    auto items = Items();
    // Each element is read through its own reader, so a bad y in "/pos" is reported at "/pos/1".
    return {items[0].Float(), items[1].Float(), items[2].Float()};
}

float JsonReader::Chance() const {
    float v = Float();
    if (!(v >= 0.0f && v <= 1.0f)) {
        Fail(fmt::format("chance {} is outside 0..1", v));
    }
    return v;
}

float JsonReader::Float(std::string_view key, float fallback) const {
    auto member = Find(key);
    return member ? member->Float() : fallback;
}

int JsonReader::Int(std::string_view key, int fallback) const {
    auto member = Find(key);
    return member ? member->Int() : fallback;
}

bool JsonReader::Bool(std::string_view key, bool fallback) const {
    auto member = Find(key);
    return member ? member->Bool() : fallback;
}

std::string JsonReader::String(std::string_view key, const std::string& fallback) const {
    auto member = Find(key);
    return member ? member->String() : fallback;
}

Vector3 JsonReader::Vec3(std::string_view key, const Vector3& fallback) const {
    auto member = Find(key);
    return member ? member->Vec3() : fallback;
}

// Only an authored value is range-checked; the fallback is returned as given.
float JsonReader::Chance(std::string_view key, float fallback) const {
    auto member = Find(key);
    return member ? member->Chance() : fallback;
}

}  // namespace kivo
