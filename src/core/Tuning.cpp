/*
 * Parses a JSON object of component sections, hands out their values on request and remembers
 * which paths were asked for, so that leftover keys can be reported. A Tuning and the Sections
 * made from it share one State through a shared_ptr: a read through a Section leaves a mark that
 * CheckAllRead later sees, and copies of a Tuning share their marks too. CheckAllRead therefore
 * has to come after the last read, or keys still waiting to be read count as unknown.
 */
#include "core/Tuning.h"

#include <algorithm>
#include <set>

#include "platform/assets/AssetFile.h"

namespace kivo {

using nlohmann::json;

// Both sets hold paths rather than bare field names, so equal names under two components are
// tracked apart.
struct Tuning::Section::State {
    std::string source;
    json document = json::object();
    // Keys read as values, and objects or lists of objects read element-wise.
    std::set<std::string> leaves;
    // Being in this set excuses only the object or list itself; the members inside still need
    // marks of their own.
    std::set<std::string> containers;
};

namespace {

[[noreturn]] void Fail(const JsonReader& at, const std::string& what) {
    throw TuningError(at.file() + ": " + at.path() + ": " + what);
}

}  // namespace

Tuning::Tuning() : state_(std::make_shared<Section::State>()) {
    state_->source = "(no tuning)";
}

Tuning Tuning::Load(const std::filesystem::path& file) {
    std::string text;
    if (!ReadAssetFile(file, &text)) {
        throw TuningError(file.string() + ": cannot be opened");
    }
    return Parse(text, file.string());
}

Tuning Tuning::Parse(std::string_view text, const std::string& source) {
    Tuning tuning;
    tuning.state_->source = source;
    try {
        tuning.state_->document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw TuningError(source + ": not valid JSON: " + e.what());
    } catch (const json::out_of_range&) {
        // A number beyond the range of a double ("1e999").
        throw TuningError(source + ": not valid JSON: a number out of range");
    }
    const json& doc = tuning.state_->document;
    if (!doc.is_object()) {
        throw TuningError(source + ": expected an object of components");
    }
    // Every section is checked here, even one that no component will ask for: {"GameManager": 5}
    // already fails at parsing.
    for (const auto& [name, component] : JsonReader(doc, source).Members()) {
        if (!component.value().is_object()) {
            Fail(component, "expected an object of fields");
        }
    }
    return tuning;
}

// An absent component gives a Section without values, whose reads all return early and leave the
// defaults in place.
Tuning::Section Tuning::Component(const std::string& name) {
    std::optional<JsonReader> values = JsonReader(state_->document, state_->source).Find(name);
    if (values) {
        state_->containers.insert(values->path());
    }
    return Section(state_, std::move(values));
}

// Walks the document depth first. With {"A": {"x": 1, "y": 2}}, where section A was taken but only
// x was read, the root passes by its empty path, A passes as a container, x ends its branch as a
// leaf, and y is in neither set, so it fails.
void Tuning::CheckAllRead() const {
    const Section::State& s = *state_;
    std::function<void(const JsonReader&)> walk = [&](const JsonReader& node) {
        // A leaf was read whole, so the walk must not go below it: the numbers inside a vector or
        // colour have no marks and would be reported.
        if (s.leaves.count(node.path())) {
            return;
        }
        if (!node.path().empty() && !s.containers.count(node.path())) {
            Fail(node, "unknown key");
        }
        if (node.value().is_object()) {
            for (const auto& [key, member] : node.Members()) {
                walk(member);
            }
        } else if (node.value().is_array()) {
            for (const JsonReader& item : node.Items()) {
                walk(item);
            }
        }
    };
    walk(JsonReader(s.document, s.source));
}

Tuning::Section::Section(std::shared_ptr<State> state, std::optional<JsonReader> values)
    : state_(std::move(state)), values_(std::move(values)) {}

// The mark is set only after `read` succeeds. An AssetError becomes a TuningError at the member's
// path; other exceptions pass through unchanged.
std::optional<JsonReader> Tuning::Section::Take(
    const std::string& field, const char* expected,
    const std::function<void(const JsonReader&)>& read) {
    std::optional<JsonReader> member = values_ ? values_->Find(field) : std::nullopt;
    if (!member) {
        return std::nullopt;
    }
    try {
        read(*member);
    } catch (const AssetError&) {
        // The reader's own words give way to the tuning file's.
        Fail(*member, std::string("expected ") + expected);
    }
    state_->leaves.insert(member->path());
    return member;
}

void Tuning::Section::Read(const std::string& field, int& value) {
    Take(field, "an integer", [&value](const JsonReader& n) { value = n.Int(); });
}

void Tuning::Section::Read(const std::string& field, float& value) {
    Take(field, "a number", [&value](const JsonReader& n) { value = n.Float(); });
}

void Tuning::Section::Read(const std::string& field, bool& value) {
    Take(field, "true or false", [&value](const JsonReader& n) { value = n.Bool(); });
}

void Tuning::Section::Read(const std::string& field, std::string& value) {
    Take(field, "a string", [&value](const JsonReader& n) { value = n.String(); });
}

void Tuning::Section::Read(const std::string& field, Vector3& value) {
    Take(field, "an array of three numbers", [&value](const JsonReader& n) { value = n.Vec3(); });
}

// The numbers go into a local array first, so a bad third item leaves `value` as it was instead of
// half overwritten.
void Tuning::Section::Read(const std::string& field, std::array<float, 4>& value) {
    Take(field, "an array of four numbers", [&value](const JsonReader& n) {
        const std::vector<JsonReader> items = n.Items();
        if (items.size() != 4) {
            n.Fail("expected four numbers");
        }
        std::array<float, 4> read;
        for (size_t i = 0; i < 4; ++i) {
            read[i] = items[i].Float();
        }
        value = read;
    });
}

// Replaces the whole list rather than appending to the defaults, and only once every item has been
// read.
void Tuning::Section::Read(const std::string& field, std::vector<int>& value) {
    Take(field, "an array of integers", [&value](const JsonReader& n) {
        std::vector<int> read;
        for (const JsonReader& item : n.Items()) {
            read.push_back(item.Int());
        }
        value = std::move(read);
    });
}

// Fails in two ways: a value that is not a string is reported by Take, an unknown name by the
// check below. `parse` stores the value itself.
void Tuning::Section::ReadEnum(const std::string& field,
                               const std::function<bool(const std::string&)>& parse) {
    std::string name;
    const std::optional<JsonReader> member =
        Take(field, "the name of a value", [&name](const JsonReader& n) { name = n.String(); });
    if (member && !parse(name)) {
        Fail(*member, "\"" + name + "\" is not a value of the enumeration");
    }
}

// All elements are checked before `each` first runs, so a wrong last element is found before any
// callback. An empty array returns true without a call, which lets the record overload replace its
// defaults with an empty list.
bool Tuning::Section::ReadObjects(const std::string& field,
                                  const std::function<void(Section&)>& each) {
    const std::optional<JsonReader> list = values_ ? values_->Find(field) : std::nullopt;
    if (!list) {
        return false;
    }
    const json& elements = list->value();
    if (!elements.is_array() || !std::all_of(elements.begin(), elements.end(),
                                             [](const json& e) { return e.is_object(); })) {
        Fail(*list, "expected an array of objects");
    }
    state_->containers.insert(list->path());
    for (const JsonReader& item : list->Items()) {
        // Marking the element as a container keeps its keys under the check: a misspelt field in
        // one list entry is still reported.
        state_->containers.insert(item.path());
        Section element(state_, item);
        each(element);
    }
    return true;
}

}  // namespace kivo
