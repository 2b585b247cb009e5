/*
 * Turns a JSON document of skins into designs, then into merged meshes and object templates kept
 * per character type. Parse hands the document to Reader, whose Run layers the palettes and checks
 * and reads each entry in file order; a fault ends the parse through Fail, so no partly filled
 * catalogue comes back. Parse then computes the content keys and has SkinBuilder make each skin's
 * meshes before its template, which is built from them. The lookups only read the finished
 * containers.
 */
#include "characters/SkinCatalogue.h"

#include <fmt/format.h>

#include <set>

#include "characters/SkinBuilder.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Enum.h"

namespace kivo {

namespace {

using Palette = std::map<std::string, Color>;

// Colours every skin starts from.
Palette BasePalette() {
    // ReadFace and ReadLimbs fetch these names with at(), which throws on a missing key. Later
    // palettes only add or overwrite entries, so each name must stay here.
    return {
        {"limbs", Color::FromHex(0x3d3a4b)},  {"hands", Color::FromHex(0xffffff)},
        {"shoes", Color::FromHex(0xff5e57)},  {"eyes", Color::FromHex(0xffffff)},
        {"pupils", Color::FromHex(0x272838)}, {"mouth", Color::FromHex(0x5b1a2a)},
        {"cheeks", Color::FromHex(0xff8fab)},
    };
}

// Accepts '#' and six or eight hex digits in either case, and writes `out` only on success.
bool ParseHex(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        // Moves the earlier digits up four bits: "ff" goes 15, then 15 * 16 + 15 = 255. The length
        // check keeps this to eight digits, which fit 32 bits.
        value = value * 16 + digit;
    }
    if (text.size() == 7) {
        out = Color::FromHex(value);
    } else {
        out = Color::FromHex(value, true);
    }
    return true;
}

// Palette names are tried before hex, so a named colour means whatever the given palette says.
// That lets a variant recolour its base by reading the same entry with another palette.
Color ReadColor(const JsonReader& r, const Palette& palette) {
    const std::string text = r.String();
    if (auto it = palette.find(text); it != palette.end()) {
        return it->second;
    }
    Color c;
    if (!ParseHex(text, c)) {
        r.Fail("unknown colour \"" + text + "\" (a palette name or #rrggbb)");
    }
    return c;
}

// Works on its own copy, so the caller's palette is unchanged. Values must be hex, not other
// palette names, so entries never depend on each other.
Palette ReadPalette(const JsonReader& r, Palette palette) {
    for (const auto& [name, value] : r.value().items()) {
        JsonReader entry(value, r.file(), r.path() + "/" + name);
        Color c;
        if (!ParseHex(entry.String(), c)) {
            entry.Fail("a palette colour is #rrggbb or #rrggbbaa, not \"" + entry.String() + "\"");
        }
        palette[name] = c;
    }
    return palette;
}

float Positive(const JsonReader& r) {
    const float v = r.Float();
    // The negated test also rejects NaN, for which v > 0 is false.
    if (!(v > 0)) {
        r.Fail(fmt::format("{} is not above 0", v));
    }
    return v;
}

// Checks only a value the file gives; the fallback is returned as it is.
float Positive(const JsonReader& r, std::string_view key, float fallback) {
    auto found = r.Find(key);
    return found ? Positive(*found) : fallback;
}

Vector3 PositiveSize(const JsonReader& r) {
    const Vector3 v = r.Vec3();
    if (!(v.x > 0 && v.y > 0 && v.z > 0)) {
        r.Fail(fmt::format("size [{}, {}, {}] is not above 0 in every axis", v.x, v.y, v.z));
    }
    return v;
}

MeshShape ReadShape(const JsonReader& r) {
    static const std::map<std::string, MeshShape> shapes = {
        {"box", MeshShape::Box},         {"sphere", MeshShape::Sphere},
        {"capsule", MeshShape::Capsule}, {"cylinder", MeshShape::Cylinder},
        {"cone", MeshShape::Cone},       {"roundedBox", MeshShape::RoundedBox},
    };
    const std::string name = r.String();
    auto it = shapes.find(name);
    if (it == shapes.end()) {
        r.Fail("unknown shape \"" + name + "\" (box, sphere, capsule, cylinder, cone, roundedBox)");
    }
    return it->second;
}

// Reads one document, keeping the file name for fault messages.
class Reader {
  public:
    Reader(const std::string& file) : file_(file) {}

    std::vector<std::shared_ptr<const SkinDesign>> Run(const nlohmann::json& document) {
        JsonReader root(document, file_);
        root.AllowOnly({"description", "palette", "skins"});
        Palette palette = BasePalette();
        if (auto p = root.Find("palette")) {
            palette = ReadPalette(*p, palette);
        }
        std::vector<std::shared_ptr<const SkinDesign>> out;
        std::map<CharacterType, size_t> seen;
        // Readers and palettes of the skins that variants may refer to.
        std::map<std::string, std::pair<JsonReader, Palette>> bases;
        JsonReader skins = root["skins"];
        for (const JsonReader& s : skins.Items()) {
            const std::string typeName = s["type"].String();
            auto type = EnumParse<CharacterType>(typeName);
            if (!type || *type == CharacterType::NONE) {
                s["type"].Fail("unknown character type \"" + typeName + "\"");
            }
            if (seen.count(*type)) {
                s["type"].Fail("a second skin for " + typeName);
            }
            seen[*type] = out.size();
            // A variant is its base's entry read again with another palette: shapes, face layout
            // and limb sizes come out the same, and only colours given by name can change. Other
            // keys are refused because nothing here would read them.
            if (auto base = s.Find("variantOf")) {
                s.AllowOnly({"type", "description", "variantOf", "palette", "deathColor"});
                auto it = bases.find(base->String());
                // Only skins without "variantOf" enter `bases`, so a variant can't build on
                // another variant or on a skin further down the file.
                if (it == bases.end()) {
                    base->Fail("no earlier skin \"" + base->String() + "\" to vary");
                }
                // Later layers win: built-in colours, the file's palette, the base's, then the
                // variant's. If the base sets "limbs" and the variant only "shoes", the limbs keep
                // the base's colour.
                Palette own = it->second.second;
                if (auto p = s.Find("palette")) {
                    own = ReadPalette(*p, own);
                }
                auto design = ReadSkin(it->second.first, own, *type);
                design->description = s.String("description", design->description);
                // Without this key the base's death colour stays, but ReadSkin has already looked
                // it up in the variant's palette, so a named one may still differ.
                if (auto death = s.Find("deathColor")) {
                    design->deathColor = ReadColor(*death, own);
                }
                out.push_back(std::move(design));
            } else {
                Palette own = palette;
                if (auto p = s.Find("palette")) {
                    own = ReadPalette(*p, own);
                }
                out.push_back(ReadSkin(s, own, *type));
                bases.emplace(typeName, std::make_pair(s, own));
            }
        }
        // Each type except NONE needs an entry, so a type added to the enum makes parsing fail
        // until the file has a skin for it.
        for (CharacterType type : EnumValues<CharacterType>()) {
            if (type != CharacterType::NONE && !seen.count(type)) {
                skins.Fail("no skin for " + EnumName(type));
            }
        }
        return out;
    }

  private:
    // Reads a full entry. For a variant, `s` is the base's entry while `palette` and `type` are
    // the variant's own. The result is not yet const, so Run can still replace the description and
    // death colour.
    std::shared_ptr<SkinDesign> ReadSkin(const JsonReader& s, const Palette& palette,
                                         CharacterType type) {
        s.AllowOnly(
            {"type", "description", "palette", "deathColor", "hips", "parts", "face", "limbs"});
        auto d = std::make_shared<SkinDesign>();
        d->type = type;
        d->description = s.String("description", "");
        d->deathColor = ReadColor(s["deathColor"], palette);
        ReadHips(s["hips"], d->hips);
        JsonReader parts = s["parts"];
        if (parts.Items().empty()) {
            parts.Fail("a skin needs at least one part");
        }
        for (const JsonReader& p : parts.Items()) {
            ReadPart(p, palette, d->parts);
        }
        ReadFace(s["face"], palette, d->face);
        if (auto limbs = s.Find("limbs")) {
            ReadLimbs(*limbs, palette, d->limbs);
        } else {
            // Reading an empty object keeps the default limb sizes and still takes the limb
            // colours from the palette.
            ReadLimbs(JsonReader(kEmpty, s.file(), s.path() + "/limbs"), palette, d->limbs);
        }
        return d;
    }

    void ReadHips(const JsonReader& r, SkinHipsDesign& h) {
        r.AllowOnly({"shape", "radius", "height", "size", "center", "mass"});
        const std::string shape = r["shape"].String();
        if (shape == "capsule") {
            h.shape = SkinHipsDesign::Shape::Capsule;
            h.radius = Positive(r["radius"]);
            h.height = Positive(r["height"]);
            // The two round ends alone take up 2 * radius: a radius of 0.4 needs a height of at
            // least 0.8, where the capsule becomes a sphere.
            if (h.height < 2 * h.radius) {
                r["height"].Fail(
                    fmt::format("height {} is below the diameter {}", h.height, 2 * h.radius));
            }
        } else if (shape == "box") {
            h.shape = SkinHipsDesign::Shape::Box;
            h.size = PositiveSize(r["size"]);
        } else {
            r["shape"].Fail("unknown hips shape \"" + shape + "\" (capsule, box)");
        }
        h.center = r.Vec3("center", h.center);
        h.mass = Positive(r, "mass", h.mass);
    }

    void ReadPart(const JsonReader& r, const Palette& palette, std::vector<SkinPartDesign>& out) {
        r.AllowOnly({"name", "shape", "size", "radius", "position", "rotation", "color", "gloss",
                     "rim", "gradient", "mirror"});
        SkinPartDesign p;
        p.name = r["name"].String();
        if (p.name.empty() || p.name.find('/') != std::string::npos || p.name == "Hips") {
            r["name"].Fail("a part name must be non-empty, hold no '/' and not be \"Hips\"");
        }
        p.shape.shape = ReadShape(r["shape"]);
        p.shape.size = PositiveSize(r["size"]);
        if (p.shape.shape == MeshShape::RoundedBox) {
            p.shape.radius = Positive(r, "radius", 0.1f);
            // The rounding eats into a side from both ends, so the smallest side sets the limit: a
            // size of [0.5, 0.25, 1] allows a radius up to 0.125.
            const float smallest = std::min({p.shape.size.x, p.shape.size.y, p.shape.size.z});
            if (p.shape.radius * 2 > smallest) {
                r["radius"].Fail(fmt::format("radius {} is above half the smallest side {}",
                                             p.shape.radius, smallest));
            }
        } else if (r.Has("radius")) {
            r["radius"].Fail("only a roundedBox has a radius");
        }
        p.position = r.Vec3("position", p.position);
        p.rotation = r.Vec3("rotation", p.rotation);
        p.color = ReadColor(r["color"], palette);
        p.gloss = r.Float("gloss", p.gloss);
        p.rim = r.Float("rim", p.rim);
        p.gradient = r.Float("gradient", p.gradient);
        out.push_back(p);
        if (r.Bool("mirror", false)) {
            // The same part on the other side: x and the turns about y and z flip.
            p.name += "_L";
            p.position.x = -p.position.x;
            p.rotation.y = -p.rotation.y;
            p.rotation.z = -p.rotation.z;
            // The right-hand part is still the last element, so it must be renamed before the
            // push. "Ear" at x 0.3 becomes "Ear_R" at 0.3 and "Ear_L" at -0.3.
            out.back().name += "_R";
            out.push_back(p);
        }
    }

    void ReadFace(const JsonReader& r, const Palette& palette, SkinFaceDesign& f) {
        r.AllowOnly({"position", "scale", "eyeSpacing", "curve", "mouth", "cheeks", "brows"});
        f.position = r["position"].Vec3();
        f.scale = Positive(r, "scale", f.scale);
        f.eyeSpacing = Positive(r, "eyeSpacing", f.eyeSpacing);
        f.curve = r.Float("curve", f.curve);
        const std::string mouth = r.String("mouth", "smile");
        if (mouth == "smile") {
            f.mouth = SkinFaceDesign::Mouth::Smile;
        } else if (mouth == "open") {
            f.mouth = SkinFaceDesign::Mouth::Open;
        } else if (mouth == "grin") {
            f.mouth = SkinFaceDesign::Mouth::Grin;
        } else {
            r["mouth"].Fail("unknown mouth \"" + mouth + "\" (smile, open, grin)");
        }
        f.cheeks = r.Bool("cheeks", f.cheeks);
        f.brows = r.Bool("brows", f.brows);
        // The face has no colour keys of its own; a skin recolours it by setting these palette
        // names.
        f.eyes = palette.at("eyes");
        f.pupils = palette.at("pupils");
        f.mouthColor = palette.at("mouth");
        f.cheekColor = palette.at("cheeks");
    }

    void ReadLimbs(const JsonReader& r, const Palette& palette, SkinLimbsDesign& l) {
        r.AllowOnly({"shoulder", "armLength", "armThickness", "armAngle", "handSize", "hip",
                     "legLength", "legThickness", "shoeSize"});
        l.shoulder = r.Vec3("shoulder", l.shoulder);
        l.armLength = Positive(r, "armLength", l.armLength);
        l.armThickness = Positive(r, "armThickness", l.armThickness);
        l.armAngle = r.Float("armAngle", l.armAngle);
        l.handSize = Positive(r, "handSize", l.handSize);
        l.hip = r.Vec3("hip", l.hip);
        l.legLength = Positive(r, "legLength", l.legLength);
        l.legThickness = Positive(r, "legThickness", l.legThickness);
        if (auto shoe = r.Find("shoeSize")) {
            l.shoeSize = PositiveSize(*shoe);
        }
        // Tested after the defaults are filled in. The left limbs mirror these points, so x = 0
        // would put both sides on one spot.
        if (l.shoulder.x <= 0 || l.hip.x <= 0) {
            r.Fail("the shoulder and the hip are given for the right side (x above 0)");
        }
        l.limbColor = palette.at("limbs");
        l.handColor = palette.at("hands");
        l.shoeColor = palette.at("shoes");
    }

    static inline const nlohmann::json kEmpty = nlohmann::json::object();
    std::string file_;
};

}  // namespace

// Goes down from the hip by the leg and the shoe's height. The default limbs give -0.12 - 0.34 -
// 0.11 = -0.57.
float SkinDesign::FeetY() const {
    return limbs.hip.y - limbs.legLength - limbs.shoeSize.y;
}

// Starts at the face's height and rises to the highest part; the limbs are not counted.
float SkinDesign::TopY() const {
    float top = face.position.y;
    for (const SkinPartDesign& p : parts) {
        // The highest point of the part's box as turned (a safe bound).
        const Vector3 half = p.shape.size * 0.5f;
        const Quaternion q = math::Euler(p.rotation);
        float reach = 0;
        // The three bits of i choose the sign on each axis, giving all eight corners. A cube of
        // side 1 turned 45 degrees about z reaches about 0.71 above its centre, not 0.5.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                           (i & 4) ? half.z : -half.z};
            reach = std::max(reach, (q * corner).y);
        }
        top = std::max(top, p.position.y + reach);
    }
    return top;
}

SkinCatalogue SkinCatalogue::Parse(const std::string& text, const std::string& file) {
    nlohmann::json document = JsonReader::Parse(text, file);
    SkinCatalogue catalogue;
    catalogue.skins_ = Reader(file).Run(document);
    const nlohmann::json& entries = document["skins"];
    // Run adds one design per entry in order, so index i means the same skin in both lists.
    for (size_t i = 0; i < catalogue.skins_.size() && i < entries.size(); ++i) {
        // dump() writes object keys in sorted order, so spacing and key order in the file don't
        // affect the hash, while even an edited description goes into it.
        std::string content = document.value("palette", nlohmann::json::object()).dump();
        content += entries[i].dump();
        // A variant's look also comes from its base, so the base's entry is hashed too and an edit
        // there reaches the variant's key.
        if (const auto base = entries[i].find("variantOf"); base != entries[i].end()) {
            for (const auto& other : entries) {
                if (other.value("type", nlohmann::json()) == *base) {
                    content += other.dump();
                }
            }
        }
        uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
        // Bytes are taken as unsigned char so that non-ASCII text is not sign-extended before the
        // XOR. The 64-bit product is meant to wrap.
        for (unsigned char c : content) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        catalogue.contentKeys_[catalogue.skins_[i]->type] = hash;
    }
    for (const auto& design : catalogue.skins_) {
        auto meshes = SkinBuilder::Meshes(*design);
        catalogue.meshes_[design->type] = meshes;
        catalogue.templates_[design->type] =
            std::make_shared<ObjectTemplate>(SkinBuilder::Build(design, meshes));
    }
    return catalogue;
}

SkinCatalogue SkinCatalogue::Load(const std::filesystem::path& file) {
    return Parse(TextAsset::Load(file).text, file.string());
}

uint64_t SkinCatalogue::ContentKey(CharacterType type) const {
    auto it = contentKeys_.find(type);
    return it == contentKeys_.end() ? 0 : it->second;
}

const SkinCatalogue& SkinCatalogue::Shipped() {
    // A local static is initialised once, even with several threads calling. If Load throws, the
    // next call tries again; after a success, later edits to the file are not seen.
    static const SkinCatalogue catalogue = Load(Assets::Path("characters.json"));
    return catalogue;
}

// The pointer is borrowed from the catalogue's shared designs, so it must not outlive them.
const SkinDesign* SkinCatalogue::Find(CharacterType type) const {
    for (const auto& s : skins_) {
        if (s->type == type) {
            return s.get();
        }
    }
    return nullptr;
}

const SkinMeshes* SkinCatalogue::Meshes(CharacterType type) const {
    auto it = meshes_.find(type);
    return it == meshes_.end() ? nullptr : it->second.get();
}

const ObjectTemplate* SkinCatalogue::Template(CharacterType type) const {
    auto it = templates_.find(type);
    return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace kivo
