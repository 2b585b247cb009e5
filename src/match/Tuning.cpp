/*
 * Reads tuning values from a JSON object of components and reports keys that nothing asked for.
 * Load or Parse builds the document; Component hands out a Section for one component, whose Read
 * methods overwrite the caller's value only when the key is present. The Tuning and its Sections
 * share one State, in which reads record the JSON pointer paths they used. CheckAllRead compares
 * the document with those records, so it belongs after the last read.
 */
#include "match/Tuning.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace kivo {

using nlohmann::json;

struct Tuning::Section::State {
    std::string source;
    json document = json::object();
    // Keys read as values, and objects or lists of objects read element-wise.
    std::set<std::string> leaves;
    // CheckAllRead stops at a leaf but descends into a container, whose children need records of
    // their own.
    std::set<std::string> containers;

    // Returns null when the path is absent. A JSON null in the file is still a node, which then
    // fails the type check in Take.
    const json* Find(const std::string& path) const {
        json::json_pointer pointer(path);
        return document.contains(pointer) ? &document.at(pointer) : nullptr;
    }
};

namespace {

// A JSON pointer token for a key.
std::string Escape(const std::string& key) {
    // Built in a single pass, so the ~ of an inserted ~1 is not escaped again: a/b~c becomes
    // a~1b~0c.
    std::string out;
    for (char c : key) {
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

}  // namespace

// With the empty document every Read leaves the caller's default and CheckAllRead passes.
Tuning::Tuning() : state_(std::make_shared<Section::State>()) {
    state_->source = "(no tuning)";
}

Tuning Tuning::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw TuningError(file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

Tuning Tuning::Parse(std::string_view text, const std::string& source) {
    Tuning tuning;
    tuning.state_->source = source;
    try {
        tuning.state_->document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw TuningError(source + ": not valid JSON: " + e.what());
    }
    const json& doc = tuning.state_->document;
    if (!doc.is_object()) {
        throw TuningError(source + ": expected an object of components");
    }
    // A component holding a plain value such as 5 would otherwise look like one without fields:
    // lookups below it find nothing, and CheckAllRead has nothing to descend into.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_object()) {
            throw TuningError(source + ": /" + Escape(it.key()) + ": expected an object of fields");
        }
    }
    return tuning;
}

Tuning::Section Tuning::Component(const std::string& name) {
    std::string path = "/" + Escape(name);
    // Recorded even when the file has no such component; reads through the Section then find
    // nothing.
    state_->containers.insert(path);
    return Section(state_, path);
}

void Tuning::CheckAllRead() const {
    const Section::State& s = *state_;
    // std::function gives the lambda a name through which it can call itself.
    std::function<void(const json&, const std::string&)> walk = [&](const json& node,
                                                                    const std::string& path) {
        // A leaf was read as a whole, so the three numbers of a Vector3 need no records.
        if (s.leaves.count(path)) {
            return;
        }
        // The root has the empty path and no record. If the code reads speed but the file says
        // sped, the read keeps its default and the walk throws here for sped.
        if (!path.empty() && !s.containers.count(path)) {
            throw TuningError(s.source + ": " + path + ": unknown key");
        }
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                walk(it.value(), path + "/" + Escape(it.key()));
            }
        } else if (node.is_array()) {
            for (size_t i = 0; i < node.size(); ++i) {
                walk(node[i], path + "/" + std::to_string(i));
            }
        }
    };
    walk(s.document, "");
}

Tuning::Section::Section(std::shared_ptr<State> state, std::string path)
    : state_(std::move(state)), path_(std::move(path)) {}

void Tuning::Section::Fail(const std::string& field, const std::string& what) const {
    throw TuningError(state_->source + ": " + path_ + "/" + Escape(field) + ": " + what);
}

// Null means the key is absent; a value of the wrong type throws through Fail. ok is a plain
// function pointer, so a check is a function or a lambda without captures.
const json* Tuning::Section::Take(const std::string& field, bool ok(const json&),
                                  const char* expected) {
    std::string path = path_ + "/" + Escape(field);
    const json* node = state_->Find(path);
    if (!node) {
        return nullptr;
    }
    if (!ok(*node)) {
        Fail(field, std::string("expected ") + expected);
    }
    state_->leaves.insert(path);
    return node;
}

namespace {

// The range is checked before the value is narrowed to int: 3000000000 is refused. So is 3.0,
// which the parser stores as a floating-point number.
bool IsInt(const json& n) {
    return n.is_number_integer() && n.get<long long>() >= std::numeric_limits<int>::min() &&
           n.get<long long>() <= std::numeric_limits<int>::max();
}

bool IsNumbers(const json& n, size_t count) {
    return n.is_array() && n.size() == count &&
           std::all_of(n.begin(), n.end(), [](const json& e) { return e.is_number(); });
}

}  // namespace

void Tuning::Section::Read(const std::string& field, int& value) {
    if (const json* n = Take(field, IsInt, "an integer")) {
        value = n->get<int>();
    }
}

void Tuning::Section::Read(const std::string& field, float& value) {
    // Integers pass too, so 5 and 5.0 both work.
    auto ok = [](const json& n) { return n.is_number(); };
    if (const json* n = Take(field, ok, "a number")) {
        value = n->get<float>();
    }
}

void Tuning::Section::Read(const std::string& field, bool& value) {
    auto ok = [](const json& n) { return n.is_boolean(); };
    if (const json* n = Take(field, ok, "true or false")) {
        value = n->get<bool>();
    }
}

void Tuning::Section::Read(const std::string& field, std::string& value) {
    auto ok = [](const json& n) { return n.is_string(); };
    if (const json* n = Take(field, ok, "a string")) {
        value = n->get<std::string>();
    }
}

void Tuning::Section::Read(const std::string& field, Vector3& value) {
    auto ok = [](const json& n) { return IsNumbers(n, 3); };
    if (const json* n = Take(field, ok, "an array of three numbers")) {
        value = Vector3((*n)[0].get<float>(), (*n)[1].get<float>(), (*n)[2].get<float>());
    }
}

void Tuning::Section::Read(const std::string& field, std::array<float, 4>& value) {
    auto ok = [](const json& n) { return IsNumbers(n, 4); };
    if (const json* n = Take(field, ok, "an array of four numbers")) {
        for (size_t i = 0; i < 4; ++i) {
            value[i] = (*n)[i].get<float>();
        }
    }
}

void Tuning::Section::Read(const std::string& field, std::vector<int>& value) {
    // An empty array passes and leaves value empty, unlike a missing key, which keeps the old
    // contents.
    auto ok = [](const json& n) { return n.is_array() && std::all_of(n.begin(), n.end(), IsInt); };
    if (const json* n = Take(field, ok, "an array of integers")) {
        value = n->get<std::vector<int>>();
    }
}

// Hands back the text without matching it against any enum. False means the key is absent and name
// is untouched.
bool Tuning::Section::ReadEnumName(const std::string& field, std::string& name) {
    auto ok = [](const json& n) { return n.is_string(); };
    const json* node = Take(field, ok, "the name of a value");
    if (!node) {
        return false;
    }
    name = node->get<std::string>();
    return true;
}

// Calls each once per element, in array order, with a Section for that element. A missing key or
// an empty array makes no calls.
void Tuning::Section::ReadObjects(const std::string& field,
                                  const std::function<void(Section&)>& each) {
    std::string path = path_ + "/" + Escape(field);
    const json* node = state_->Find(path);
    if (!node) {
        return;
    }
    if (!node->is_array() ||
        !std::all_of(node->begin(), node->end(), [](const json& e) { return e.is_object(); })) {
        Fail(field, "expected an array of objects");
    }
    state_->containers.insert(path);
    for (size_t i = 0; i < node->size(); ++i) {
        std::string elementPath = path + "/" + std::to_string(i);
        // Elements are recorded one by one, as in /A/list/0, while the keys inside them are left
        // to each; one that it does not read is still reported.
        state_->containers.insert(elementPath);
        Section element(state_, elementPath);
        each(element);
    }
}

}  // namespace kivo
