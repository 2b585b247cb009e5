/*
 * Turns a set of JSON texts into a course catalogue: blocks with their built templates, block
 * groups, start and finish zones, hand-made levels and generator tuning. Load gathers the files
 * into memory and passes them to Parse, which runs a Reader that writes straight into a new
 * catalogue. The stored parts refer to each other by raw pointer, groups and levels to blocks and
 * blocks to templates, so blocks have to be read first and stored elements must keep their
 * addresses. A broken rule stops the read, and no half-filled catalogue is returned.
 */
#include "course/CourseCatalogue.h"

#include <fmt/format.h>

#include "platform/assets/AssetFile.h"
#include "platform/assets/JsonReader.h"

namespace kivo {

namespace {

constexpr const char* kCatalogueFile = "catalogue.json";
constexpr const char* kGeneratorFile = "generator.json";
constexpr const char* kBlocksFolder = "blocks/";
constexpr const char* kJsonExtension = ".json";

// Accepts files directly inside the blocks folder: "blocks/ramp.json" passes and
// "blocks/old/ramp.json" fails on its second slash. The size test rejects "blocks/.json", which
// satisfies the prefix and suffix tests but would give an empty id.
bool IsBlockFile(const std::string& path) {
    return path.starts_with(kBlocksFolder) && path.ends_with(kJsonExtension) &&
           path.find('/', std::string(kBlocksFolder).size()) == std::string::npos &&
           path.size() > std::string(kBlocksFolder).size() + std::string(kJsonExtension).size();
}

// Strips the folder and the extension, so "blocks/ramp.json" (16 characters) gives the 16 - 7 - 5
// = 4 characters of "ramp". The path must have passed IsBlockFile, or the subtraction could wrap
// below zero.
std::string BlockId(const std::string& path) {
    size_t begin = std::string(kBlocksFolder).size();
    return path.substr(begin, path.size() - begin - std::string(kJsonExtension).size());
}

// The negated comparison rejects NaN as well as zero and negative numbers, which a plain `v <= 0`
// would not.
float PositiveFloat(const JsonReader& r) {
    float v = r.Float();
    if (!(v > 0)) {
        r.Fail(fmt::format("{} is not above 0", v));
    }
    return v;
}

// One bad axis is enough to fail: [2, 0, 5] is rejected, so no box or volume read through here is
// flat.
Vector3 PositiveSize(const JsonReader& r) {
    Vector3 v = r.Vec3();
    if (!(v.x > 0 && v.y > 0 && v.z > 0)) {
        r.Fail(fmt::format("size [{}, {}, {}] is not above 0 in every axis", v.x, v.y, v.z));
    }
    return v;
}

// The kind decides which measures are read: a box takes a size, a capsule or cylinder a radius and
// a height. The center is optional for all three and keeps the design's own default.
ShapeDesign ReadShape(const JsonReader& r) {
    r.AllowOnly({"kind", "size", "radius", "height", "center"});
    ShapeDesign shape;
    std::string kind = r["kind"].String();
    if (kind == "box") {
        shape.kind = ShapeKind::Box;
        shape.size = PositiveSize(r["size"]);
    } else if (kind == "capsule" || kind == "cylinder") {
        shape.kind = kind == "capsule" ? ShapeKind::Capsule : ShapeKind::Cylinder;
        shape.radius = PositiveFloat(r["radius"]);
        shape.height = PositiveFloat(r["height"]);
    } else {
        r["kind"].Fail("unknown shape kind \"" + kind + "\" (box, capsule, cylinder)");
    }
    shape.center = r.Vec3("center", shape.center);
    return shape;
}

// Reads the values that belong to the given kind, then the axis and phase, which are optional and
// shared by all kinds. Fields that are not read keep the defaults of MotionDesign.
MotionDesign ReadMotion(const JsonReader& r) {
    r.AllowOnly({"kind", "axis", "speed", "angle", "offset", "period", "phase", "hold"});
    MotionDesign motion;
    std::string kind = r["kind"].String();
    if (kind == "none") {
        motion.kind = MotionKind::None;
    } else if (kind == "rotate") {
        motion.kind = MotionKind::Rotate;
        motion.speed = r["speed"].Float();
    } else if (kind == "swing") {
        motion.kind = MotionKind::Swing;
        motion.angle = r["angle"].Float();
        motion.period = PositiveFloat(r["period"]);
    } else if (kind == "slide" || kind == "push") {
        motion.kind = kind == "slide" ? MotionKind::Slide : MotionKind::Push;
        motion.offset = r["offset"].Vec3();
        motion.period = PositiveFloat(r["period"]);
        motion.hold = r.Float("hold", 0);
        // The hold must leave part of the period for movement: with a period of 2, a hold of 1.5
        // passes and a hold of 2 fails. This relies on the period having been read and checked
        // just before.
        if (motion.hold < 0 || motion.hold >= motion.period) {
            r["hold"].Fail(fmt::format("hold {} is not within [0, period)", motion.hold));
        }
    } else {
        r["kind"].Fail("unknown motion kind \"" + kind + "\" (none, rotate, swing, slide, push)");
    }
    if (auto axis = r.Find("axis")) {
        motion.axis = axis->Vec3();
        // Normalizing divides by the length, so a near-zero axis has to be caught first. After
        // this the axis has length 1, whatever length the file gave: [0, 5, 0] becomes [0, 1, 0].
        if (glm::length(motion.axis) < 1e-6f) {
            axis->Fail("axis is zero");
        }
        motion.axis = glm::normalize(motion.axis);
    }
    motion.phase = r.Float("phase", 0);
    if (motion.phase < 0 || motion.phase >= 1) {
        r["phase"].Fail(fmt::format("phase {} is not within [0, 1)", motion.phase));
    }
    return motion;
}

// Fills the fields that every piece type inherits from PieceDesign. A missing name becomes
// defaultName, a missing position or rotation keeps the design's default, and a missing color
// stays empty, which skips the format check.
void ReadCommon(const JsonReader& r, PieceDesign& piece, const std::string& defaultName) {
    piece.name = r.String("name", defaultName);
    if (piece.name.empty() || piece.name.find('/') != std::string::npos) {
        r["name"].Fail("a piece name must be non-empty and hold no '/'");
    }
    piece.position = r.Vec3("position", piece.position);
    piece.rotation = r.Vec3("rotation", piece.rotation);
    piece.color = r.String("color", "");
    if (!piece.color.empty()) {
        // The search starts at index 1 to step over the '#'. "#1a2B3c" passes in mixed case, while
        // the short form "#fff" fails on its length.
        bool ok = piece.color.size() == 7 && piece.color[0] == '#' &&
                  piece.color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) {
            r["color"].Fail("colour \"" + piece.color + "\" is not #rrggbb");
        }
    }
}

// The keys every piece may carry.
#define KIVO_PIECE_KEYS "type", "name", "position", "rotation", "color", "repeat"

// Builds the design for one piece, ignoring any repeat: that key is in the shared list so that
// AllowOnly lets it through, and ReadPieces expands it. A new piece type needs a branch here, an
// alternative in AnyPieceDesign and a mention in the closing message.
AnyPieceDesign ReadPiece(const JsonReader& r, const std::string& type,
                         const std::string& defaultName) {
    if (type == "table") {
        r.AllowOnly({KIVO_PIECE_KEYS, "size"});
        TableDesign p;
        ReadCommon(r, p, defaultName);
        p.size = PositiveSize(r["size"]);
        return p;
    }
    if (type == "obstacle") {
        r.AllowOnly({KIVO_PIECE_KEYS, "shapes", "motion", "isDeadlyForPlayer", "blocksMovement",
                     "chanceToStopCharacter", "ground"});
        ObstacleDesign p;
        ReadCommon(r, p, defaultName);
        for (const JsonReader& shape : r["shapes"].Items()) {
            p.shapes.push_back(ReadShape(shape));
        }
        if (p.shapes.empty()) {
            r["shapes"].Fail("an obstacle needs at least one shape");
        }
        if (auto motion = r.Find("motion")) {
            p.motion = ReadMotion(*motion);
        }
        // Passing the field's current value as the fallback keeps each default in the design
        // struct alone, so a change there takes effect here without an edit.
        p.isDeadlyForPlayer = r.Bool("isDeadlyForPlayer", p.isDeadlyForPlayer);
        p.blocksMovement = r.Bool("blocksMovement", p.blocksMovement);
        p.chanceToStopCharacter = r.Chance("chanceToStopCharacter", p.chanceToStopCharacter);
        p.ground = r.Bool("ground", p.ground);
        return p;
    }
    if (type == "sponge") {
        r.AllowOnly({KIVO_PIECE_KEYS, "size", "shouldPlayEffectOnEnter", "shouldPlayEffectOnExit"});
        SpongeDesign p;
        ReadCommon(r, p, defaultName);
        p.size = PositiveSize(r["size"]);
        p.shouldPlayEffectOnEnter = r.Bool("shouldPlayEffectOnEnter", p.shouldPlayEffectOnEnter);
        p.shouldPlayEffectOnExit = r.Bool("shouldPlayEffectOnExit", p.shouldPlayEffectOnExit);
        return p;
    }
    if (type == "jewel") {
        r.AllowOnly({KIVO_PIECE_KEYS, "radius"});
        JewelDesign p;
        ReadCommon(r, p, defaultName);
        // PositiveFloat takes no fallback, so the key is tested first and a jewel without a radius
        // keeps the design's default.
        if (r.Has("radius")) {
            p.radius = PositiveFloat(r["radius"]);
        }
        return p;
    }
    if (type == "checkpoint") {
        r.AllowOnly({KIVO_PIECE_KEYS, "size", "safeDistance"});
        CheckpointDesign p;
        ReadCommon(r, p, defaultName);
        p.size = PositiveSize(r["size"]);
        p.safeDistance = r.Float("safeDistance", p.safeDistance);
        return p;
    }
    if (type == "deathBox") {
        r.AllowOnly({KIVO_PIECE_KEYS, "size", "deathType"});
        DeathBoxDesign p;
        ReadCommon(r, p, defaultName);
        p.size = PositiveSize(r["size"]);
        std::string name = r["deathType"].String();
        // The text is matched against the names of the DeathType enumerators, so renaming one
        // changes the file format. The names in the message below are typed by hand and have to
        // follow the enum.
        auto parsed = EnumParse<DeathType>(name);
        if (!parsed) {
            r["deathType"].Fail("unknown death type \"" + name + "\" (Water, Fall, Fire, Normal)");
        }
        p.type = *parsed;
        return p;
    }
    if (type == "finishingTable") {
        r.AllowOnly({KIVO_PIECE_KEYS, "size"});
        FinishingTableDesign p;
        ReadCommon(r, p, defaultName);
        p.size = PositiveSize(r["size"]);
        return p;
    }
    if (type == "botSpawner") {
        r.AllowOnly({KIVO_PIECE_KEYS, "spawnPoints", "shouldPlaceCharacter",
                     "chanceToSpawnBotOnEachPosition"});
        BotSpawnerDesign p;
        ReadCommon(r, p, defaultName);
        for (const JsonReader& point : r["spawnPoints"].Items()) {
            p.spawnPoints.push_back(point.Vec3());
        }
        if (p.spawnPoints.empty()) {
            r["spawnPoints"].Fail("a bot spawner needs at least one spawn point");
        }
        p.shouldPlaceCharacter = r.Bool("shouldPlaceCharacter", p.shouldPlaceCharacter);
        p.chanceToSpawnBotOnEachPosition =
            r.Chance("chanceToSpawnBotOnEachPosition", p.chanceToSpawnBotOnEachPosition);
        return p;
    }
    // No return follows, so this relies on Fail not returning.
    r["type"].Fail("unknown piece type \"" + type +
                   "\" (table, obstacle, sponge, jewel, checkpoint, deathBox, "
                   "finishingTable, botSpawner)");
}

#undef KIVO_PIECE_KEYS

// "deathBox" -> "DeathBox", for default piece names.
std::string TitleCase(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Gives access to the shared fields whatever alternative the variant holds. The explicit return
// type makes every visit yield the same base reference, which requires each alternative to derive
// from PieceDesign. The reference points into `any` and is good only while that keeps its current
// alternative.
PieceDesign& Common(AnyPieceDesign& any) {
    return std::visit([](auto& p) -> PieceDesign& { return p; }, any);
}

// The whole number at `r`, failing when it is outside [lowest, limit].
int BoundedInt(const JsonReader& r, int lowest, int limit) {
    const int value = r.Int();
    // Both ends are allowed: with a lowest of 0 and a limit of 5, the values 0 and 5 pass while -1
    // and 6 fail.
    if (value < lowest) {
        r.Fail(fmt::format("{} is below {}", value, lowest));
    }
    if (value > limit) {
        r.Fail(fmt::format("{} is above the limit of {}", value, limit));
    }
    return value;
}

// Reads one piece entry, expanded into `count` copies when it repeats.
void ReadPieces(const JsonReader& r, std::map<std::string, int>& typeCounts,
                std::vector<AnyPieceDesign>& out) {
    std::string type = r["type"].String();
    // A type seen for the first time starts at 0. The reference stays valid because map entries do
    // not move, and the count carries over to later entries of the same block.
    int& typeCount = typeCounts[type];
    int count = 1;
    Vector3 step{0, 0, 0};
    if (auto repeat = r.Find("repeat")) {
        repeat->AllowOnly({"count", "step"});
        JsonReader countValue = (*repeat)["count"];
        count = countValue.Int();
        if (count < 1) {
            countValue.Fail(fmt::format("count {} is below 1", count));
        }
        // Checked before any copy is made, so a mistyped huge count fails at once instead of
        // filling memory.
        if (count > CourseCatalogue::kMaxPieceRepeat) {
            countValue.Fail(fmt::format("count {} is above the limit of {}", count,
                                        CourseCatalogue::kMaxPieceRepeat));
        }
        step = (*repeat)["step"].Vec3();
    }
    // The entry is parsed once and then copied. Its default name takes the next number of its
    // type, so the second unnamed table in a block becomes "Table2".
    AnyPieceDesign first = ReadPiece(r, type, TitleCase(type) + std::to_string(typeCount + 1));
    bool named = r.Has("name");
    for (int i = 0; i < count; ++i) {
        AnyPieceDesign piece = first;
        PieceDesign& common = Common(piece);
        // Copy 0 stays at the authored position. With z = 2, a step of 3 along z and a count of 3,
        // the copies land at z = 2, 5 and 8.
        common.position += step * static_cast<float>(i);
        // A repeated entry named "Step" gives "Step1", "Step2" and so on, numbered within the
        // entry. Unnamed copies continue the type's count: after one table, a repeat of 3 gives
        // "Table2", "Table3" and "Table4". A count of 1 leaves the name as read.
        if (count > 1) {
            common.name = named ? Common(first).name + std::to_string(i + 1)
                                : TitleCase(type) + std::to_string(typeCount + 1);
        }
        // Named pieces count too, so an unnamed table that follows two named ones is "Table3". The
        // increment must come after the name is made, since that uses typeCount + 1.
        ++typeCount;
        out.push_back(std::move(piece));
    }
}

}  // namespace

// Reads the files in dependency order: blocks, catalogue, generator.
class CourseCatalogue::Reader {
  public:
    // The catalogue and the files are held by reference and have to outlive the Reader; the
    // builder and the origin are its own.
    Reader(CourseCatalogue& out, const Files& files, BlockTemplateBuilder builder,
           std::string origin)
        : out_(out), files_(files), builder_(std::move(builder)), origin_(std::move(origin)) {}

    // The order matters because ReadBlockList looks ids up among the blocks already stored;
    // reading the catalogue first would make every id unknown. Files that are neither direct
    // children of the blocks folder nor one of the two fixed names are passed over.
    void Run() {
        for (const auto& [path, text] : files_) {
            if (IsBlockFile(path)) {
                ReadBlockFile(path, text);
            }
        }
        ReadCatalogue();
        ReadGenerator();
    }

  private:
    // Prefixes the origin for messages only; lookups in files_ use the bare relative path.
    std::string Name(const std::string& path) const { return origin_ + path; }

    // Returns a reference into files_ without copying. A required file that is absent surfaces
    // here as an AssetError, whether Load did not find it or the caller of Parse left it out.
    const std::string& Text(const std::string& path) const {
        auto it = files_.find(path);
        if (it == files_.end()) {
            throw AssetError(Name(path), "", "file not found");
        }
        return it->second;
    }

    // Reads one block in two halves: the placement values go into a Block, the layout into a
    // BlockDesign from which the builder makes the template. The id comes from the file name, not
    // from the contents, so renaming a file breaks the groups and levels that list it.
    void ReadBlockFile(const std::string& path, const std::string& text) {
        nlohmann::json doc = JsonReader::Parse(text, Name(path));
        JsonReader r(doc, Name(path));
        r.AllowOnly({"description", "block", "template"});

        auto design = std::make_shared<BlockDesign>();
        design->id = BlockId(path);
        design->description = r.String("description", "");

        JsonReader block = r["block"];
        block.AllowOnly({"difficulty", "minMaxHorizontalOffset", "maxMaxHorizontalOffset",
                         "rotationChance", "offsetChance"});
        Block value;
        value.difficulty = block.Float("difficulty", 0);
        value.minMaxHorizontalOffset = block.Float("minMaxHorizontalOffset", 0);
        value.maxMaxHorizontalOffset = block.Float("maxMaxHorizontalOffset", 0);
        // Equal bounds are fine, as when both are missing and stay 0. A file that gives only a
        // minimum of 2 fails, because the maximum is then 0.
        if (value.minMaxHorizontalOffset > value.maxMaxHorizontalOffset) {
            block["minMaxHorizontalOffset"].Fail(
                fmt::format("{} is above maxMaxHorizontalOffset {}", value.minMaxHorizontalOffset,
                            value.maxMaxHorizontalOffset));
        }
        value.rotationChance = block.Chance("rotationChance", 0);
        value.offsetChance = block.Chance("offsetChance", 0);

        auto layout = r.Find("template");
        if (!layout) {
            r.Fail("missing template");
        }
        layout->AllowOnly({"size", "pieces"});
        design->size = PositiveSize((*layout)["size"]);
        // Fresh for each block, so default piece names start again at 1 in every file.
        std::map<std::string, int> typeCounts;
        JsonReader pieces = (*layout)["pieces"];
        for (const JsonReader& piece : pieces.Items()) {
            ReadPieces(piece, typeCounts, design->pieces);
            // Tested after every entry rather than at the end, so many repeated entries cannot
            // pile up: the list passes the limit by at most one entry's copies before the read
            // stops.
            if (design->pieces.size() > static_cast<size_t>(kMaxPiecesPerBlock)) {
                pieces.Fail(fmt::format("more than the limit of {} pieces", kMaxPiecesPerBlock));
            }
        }
        if (design->pieces.empty()) {
            pieces.Fail("a block needs at least one piece");
        }

        // The template is stored before its address is taken, because the block keeps a raw
        // pointer to it. The container must therefore not move its elements when later blocks are
        // added. The design has to be complete by now, since the builder works from it.
        const ObjectTemplate& objectTemplate = out_.templates_.emplace_back(builder_.Build(design));
        value.blockTemplate = &objectTemplate;
        out_.designs_[design->id] = design;
        // Each block is allocated on its own, so the pointers that groups and levels hold stay
        // good when blocks_ itself is rearranged. The design is filed under the same id.
        out_.blocks_[design->id] = std::make_unique<BlockObject>(BlockObject{value});
    }

    // Resolves ids to the catalogue's own blocks, keeping the authored order and any repeats. An
    // empty list is accepted here; callers that need at least one block check for themselves.
    std::vector<const BlockObject*> ReadBlockList(const JsonReader& r) const {
        std::vector<const BlockObject*> blocks;
        for (const JsonReader& item : r.Items()) {
            std::string id = item.String();
            const BlockObject* block = out_.FindBlock(id);
            if (!block) {
                item.Fail("unknown block \"" + id + "\"");
            }
            blocks.push_back(block);
        }
        return blocks;
    }

    // With levelRange the two level numbers are read as well; without it they are not accepted
    // keys and the group keeps the default range. Connection and zone groups are read without one.
    BlockGroupObject ReadGroup(const JsonReader& r, bool levelRange) const {
        if (levelRange) {
            r.AllowOnly({"name", "unlockLevel", "lockLevel", "blocks"});
        } else {
            r.AllowOnly({"name", "blocks"});
        }
        BlockGroupObject group;
        group.name = r.String("name", "");
        if (levelRange) {
            group.unlockLevel = r["unlockLevel"].Int();
            group.lockLevel = r["lockLevel"].Int();
        }
        group.blocks = ReadBlockList(r["blocks"]);
        return group;
    }

    void ReadCatalogue() {
        std::string file = Name(kCatalogueFile);
        nlohmann::json doc = JsonReader::Parse(Text(kCatalogueFile), file);
        JsonReader r(doc, file);
        r.AllowOnly({"blockGroups", "connectionGroup", "chanceToCreateConnectionBlock"});

        for (const JsonReader& group : r["blockGroups"].Items()) {
            out_.groups_.push_back(ReadGroup(group, true));
            // Groups are pushed in file order, which fixes the index that identifies them to the
            // skip counters. The pointer refers to the stored element, so groups_ must not move
            // its elements as it grows.
            out_.container_.blockGroups.push_back(&out_.groups_.back());
        }
        if (auto connection = r.Find("connectionGroup")) {
            out_.connectionGroup_ = ReadGroup(*connection, false);
        }
        // Set even when the file has no connection group, so the pointer is never null after a
        // read; an absent group shows up as one with no blocks.
        out_.container_.connectionGroup = &out_.connectionGroup_;
        float chance = r.Chance("chanceToCreateConnectionBlock", 0);
        // A chance above 0 could call for a connection block when there is none to pick. The test
        // has to follow the reading of the group, and a chance of 0 with no group is valid.
        if (chance > 0 && out_.connectionGroup_.blocks.empty()) {
            r["chanceToCreateConnectionBlock"].Fail(
                fmt::format("chance {} is above 0 but the connection group has no blocks", chance));
        }
        out_.container_.chanceToCreateConnectionBlock = chance;
    }

    // `key` names the entry in the file and `what` only words the message, as in "the start zone
    // group has no blocks". Unlike the groups in the catalogue, a zone group must hold at least
    // one block.
    BlockGroupObject ReadZones(const JsonReader& r, const char* key, const char* what) const {
        JsonReader zones = r[key];
        BlockGroupObject group = ReadGroup(zones, false);
        if (group.blocks.empty()) {
            zones["blocks"].Fail(std::string("the ") + what + " zone group has no blocks");
        }
        return group;
    }

    // `min` and `max` come in holding the defaults and are overwritten only by keys that are
    // present. They are compared after both reads, so a single given bound is also checked against
    // the other's default. Equal bounds pass; 4 to 2 fails.
    static void ReadRange(const JsonReader& r, const char* minKey, const char* maxKey, int limit,
                          int& min, int& max) {
        if (r.Has(minKey)) {
            min = BoundedInt(r[minKey], 0, limit);
        }
        if (r.Has(maxKey)) {
            max = BoundedInt(r[maxKey], 0, limit);
        }
        if (min > max) {
            r[minKey].Fail(fmt::format("{} is above {} {}", min, maxKey, max));
        }
    }

    // Both zone groups are required, while the hand-made levels are optional. Level and zone
    // blocks are looked up by id, so this also depends on the block files having been read.
    void ReadGenerator() {
        std::string file = Name(kGeneratorFile);
        nlohmann::json doc = JsonReader::Parse(Text(kGeneratorFile), file);
        JsonReader r(doc, file);
        r.AllowOnly({"safeStartZonesGroup", "safeFinishZonesGroup", "preinstalledLevels",
                     "shouldGenerateBots", "CurrentLevel_Debug", "minNumberOfBlocksBetweenBots",
                     "maxNumberOfBlocksBetweenBots", "minNumberOfBlocksBetweenHardBlocks",
                     "maxNumberOfBlocksBetweenHardBlocks", "minNumberOfTimesBlockSkippedAfterUse",
                     "maxNumberOfTimesBlockSkippedAfterUse", "firstBlockOffset", "isDebugEnabled",
                     "requiredHardBlocksCount"});

        out_.startZones_ = ReadZones(r, "safeStartZonesGroup", "start");
        out_.finishZones_ = ReadZones(r, "safeFinishZonesGroup", "finish");

        if (auto levels = r.Find("preinstalledLevels")) {
            for (const JsonReader& level : levels->Items()) {
                level.AllowOnly({"level", "blocks"});
                LevelSequenceData data;
                // A hand-made level spells out its blocks in order, and the same block may appear
                // more than once.
                data.level = level["level"].Int();
                data.blocks = ReadBlockList(level["blocks"]);
                if (data.blocks.empty()) {
                    level["blocks"].Fail("a hand-made level needs at least one block");
                }
                if (data.blocks.size() > static_cast<size_t>(kMaxBlocksPerLevel)) {
                    level["blocks"].Fail(fmt::format("{} blocks are above the limit of {}",
                                                     data.blocks.size(), kMaxBlocksPerLevel));
                }
                out_.levels_.push_back(std::move(data));
            }
        }

        // A reference into the catalogue, so each value is stored as it is read and a missing key
        // leaves the default from LevelGeneratorTuning.
        LevelGeneratorTuning& t = out_.tuning_;
        t.shouldGenerateBots = r.Bool("shouldGenerateBots", t.shouldGenerateBots);
        t.CurrentLevel_Debug = r.Int("CurrentLevel_Debug", t.CurrentLevel_Debug);
        ReadRange(r, "minNumberOfBlocksBetweenBots", "maxNumberOfBlocksBetweenBots",
                  kMaxBlocksBetween, t.minNumberOfBlocksBetweenBots,
                  t.maxNumberOfBlocksBetweenBots);
        ReadRange(r, "minNumberOfBlocksBetweenHardBlocks", "maxNumberOfBlocksBetweenHardBlocks",
                  kMaxBlocksBetween, t.minNumberOfBlocksBetweenHardBlocks,
                  t.maxNumberOfBlocksBetweenHardBlocks);
        ReadRange(r, "minNumberOfTimesBlockSkippedAfterUse", "maxNumberOfTimesBlockSkippedAfterUse",
                  kMaxSkipsAfterUse, t.minNumberOfTimesBlockSkippedAfterUse,
                  t.maxNumberOfTimesBlockSkippedAfterUse);
        t.firstBlockOffset = r.Vec3("firstBlockOffset", t.firstBlockOffset);
        t.isDebugEnabled = r.Bool("isDebugEnabled", t.isDebugEnabled);
        t.requiredHardBlocksCount = r.Int("requiredHardBlocksCount", t.requiredHardBlocksCount);
        // The count must lie between 1 and kMaxRequiredHardBlocks, both included; 0 is refused.
        if (t.requiredHardBlocksCount < 1) {
            r["requiredHardBlocksCount"].Fail(
                fmt::format("requiredHardBlocksCount {} is below 1", t.requiredHardBlocksCount));
        }
        if (t.requiredHardBlocksCount > kMaxRequiredHardBlocks) {
            r["requiredHardBlocksCount"].Fail(
                fmt::format("requiredHardBlocksCount {} is above the limit of {}",
                            t.requiredHardBlocksCount, kMaxRequiredHardBlocks));
        }
    }

    CourseCatalogue& out_;
    const Files& files_;
    BlockTemplateBuilder builder_;
    std::string origin_;
};

// Works on text already in memory and touches no disk. The Reader lives only for this one
// statement, which keeps its references valid. If Run throws, the shared pointer frees the partly
// filled catalogue. The caller gets it as const, because its parts point at each other.
std::shared_ptr<const CourseCatalogue> CourseCatalogue::Parse(const Files& files,
                                                              BlockTemplateBuilder builder,
                                                              const std::string& origin) {
    std::shared_ptr<CourseCatalogue> catalogue(new CourseCatalogue());
    Reader(*catalogue, files, std::move(builder), origin).Run();
    return catalogue;
}

// Collects the texts under the relative paths that Parse expects and leaves all checks of their
// contents to it.
std::shared_ptr<const CourseCatalogue> CourseCatalogue::Load(const std::filesystem::path& folder,
                                                             BlockTemplateBuilder builder) {
    namespace fs = std::filesystem;
    std::string origin = folder.string();
    // The origin is joined to relative paths by plain concatenation, so it needs its slash:
    // "data/course" becomes "data/course/". An empty folder stays empty, since adding one would
    // make the reported paths look absolute.
    if (!origin.empty() && origin.back() != '/') {
        origin += '/';
    }
    // Separates a file that exists but cannot be read, reported here, from one that is absent,
    // which Text reports later.
    auto read = [&](const fs::path& path, const std::string& relative) {
        std::string text;
        if (!ReadAssetFile(path, &text)) {
            throw AssetError(origin + relative, "", "cannot be read");
        }
        return text;
    };

    Files files;
    for (const char* name : {kCatalogueFile, kGeneratorFile}) {
        // A missing file is simply left out, so the failure comes from Parse and reads the same
        // for files from disk and from memory.
        if (AssetFileExists(folder / name)) {
            files[name] = read(folder / name, name);
        }
    }
    for (const std::string& name : ListAssetFolder(folder / kBlocksFolder, kJsonExtension)) {
        // The key must start with the blocks folder and keep the extension, or IsBlockFile would
        // skip the file without a message.
        const std::string relative = kBlocksFolder + name;
        files[relative] = read(folder / relative, relative);
    }
    return Parse(files, std::move(builder), origin);
}

// An unknown id gives null rather than an error, which lets ReadBlockList report it at its place
// in the file. The catalogue keeps ownership, so the pointer must not outlive it.
const BlockObject* CourseCatalogue::FindBlock(const std::string& id) const {
    auto it = blocks_.find(id);
    return it == blocks_.end() ? nullptr : it->second.get();
}

// Takes the same ids as FindBlock and follows the same rules: null when unknown, owned by the
// catalogue.
const BlockDesign* CourseCatalogue::FindDesign(const std::string& id) const {
    auto it = designs_.find(id);
    return it == designs_.end() ? nullptr : it->second.get();
}

// The ids are copied, so the list stays usable after the catalogue is gone. Each one is a valid
// argument for both FindBlock and FindDesign.
std::vector<std::string> CourseCatalogue::BlockIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, block] : blocks_) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace kivo
