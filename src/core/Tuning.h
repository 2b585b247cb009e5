#pragma once

// Tuning values of an authored scene: a JSON object keyed by component name,
// then by field name, holding only the values that differ from the code's
// defaults.
//
//   {"GameManager": {"levelRewardMax": 60}, "CameraManager": {"animationSpeed": 2}}
//
// A tunable component holds a plain settings record whose Describe names its
// fields in reading order:
//
//   struct CameraManagerSettings {
//       float animationSpeed = 3;
//       template <typename Fields>
//       void Describe(Fields& field) { field("animationSpeed", animationSpeed); }
//   };
//
// A scene builder reads each component's section into its record and then
// calls CheckAllRead(): every key that nothing read is an error naming the
// file and the key's path.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/JsonReader.h"
#include "platform/base/Enum.h"
#include "platform/base/Math.h"

namespace kivo {

// The tuning file cannot be read or holds a value that does not fit.
class TuningError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace tuning_detail {
struct AnyField {
    template <typename T>
    void operator()(const std::string&, T&) {}
};
}  // namespace tuning_detail

// A settings record: Describe(fields) calls fields(name, member) for each of
// its tuning fields.
template <typename R>
concept Describable = requires(R& record, tuning_detail::AnyField& fields) {
    record.Describe(fields);
};

class Tuning {
  public:
    // No values: every component keeps its defaults.
    Tuning();
    static Tuning Load(const std::filesystem::path& file);
    // `source` names the text in error messages.
    static Tuning Parse(std::string_view text, const std::string& source);

    // The values of one component object, or of one element of a list of
    // objects. Each Read leaves `value` alone when the key is absent.
    class Section {
      public:
        void Read(const std::string& field, int& value);
        void Read(const std::string& field, float& value);
        void Read(const std::string& field, bool& value);
        void Read(const std::string& field, std::string& value);
        void Read(const std::string& field, Vector3& value);
        void Read(const std::string& field, std::vector<int>& value);
        // A colour: red, green, blue, alpha.
        void Read(const std::string& field, std::array<float, 4>& value);
        template <typename E>
        requires std::is_enum_v<E>
        void Read(const std::string& field, E& value) {
            ReadEnum(field, [&value](const std::string& name) {
                std::optional<E> parsed = EnumParse<E>(name);
                if (parsed) {
                    value = *parsed;
                }
                return parsed.has_value();
            });
        }
        // Every field `record` describes, in its order.
        template <typename R>
        requires Describable<R>
        void Read(R& record) { record.Describe(*this); }
        // A list of objects, each read into a record that starts from its
        // defaults; the list replaces `records` when the key is there.
        template <typename R>
        requires Describable<R>
        void Read(const std::string& field, std::vector<R>& records) {
            std::vector<R> read;
            const bool present = ReadObjects(field, [&read](Section& element) {
                R record;
                element.Read(record);
                read.push_back(std::move(record));
            });
            if (present) {
                records = std::move(read);
            }
        }
        // Calls `each` with every element, in order, of a list of objects;
        // false (and nothing called) when the key is absent.
        bool ReadObjects(const std::string& field, const std::function<void(Section&)>& each);

        // A record's Describe calls this for each of its fields.
        template <typename T>
        void operator()(const std::string& field, T& value) {
            Read(field, value);
        }

      private:
        friend class Tuning;
        struct State;
        // `values` is empty for a component the file has no section for.
        Section(std::shared_ptr<State> state, std::optional<JsonReader> values);
        // Reads `field` through `read` when it is there and marks it read; a
        // value that `read` fails on is "expected <expected>". The field, or
        // nothing when absent.
        std::optional<JsonReader> Take(const std::string& field, const char* expected,
                                       const std::function<void(const JsonReader&)>& read);
        // `parse` sets the value from a name, false for a name it does not know.
        void ReadEnum(const std::string& field,
                      const std::function<bool(const std::string&)>& parse);

        std::shared_ptr<State> state_;
        std::optional<JsonReader> values_;
    };

    // The section of a component; empty when the file has none.
    Section Component(const std::string& name);

    // Throws TuningError for the first key (in file order) that nothing read.
    void CheckAllRead() const;

  private:
    std::shared_ptr<Section::State> state_;
};

}  // namespace kivo
