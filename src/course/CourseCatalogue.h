#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "course/BlockDesign.h"
#include "course/BlockGroupObject.h"
#include "course/BlockObject.h"
#include "course/BlockTemplateBuilder.h"
#include "course/BlocksContainerObject.h"
#include "course/LevelSequenceData.h"
#include "platform/base/Math.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {

// The level generator's tuning values that ship with the catalogue (the
// generator's own defaults where a file leaves one out).
struct LevelGeneratorTuning {
    bool shouldGenerateBots = true;
    int CurrentLevel_Debug = 10;
    int minNumberOfBlocksBetweenBots = 0;
    int maxNumberOfBlocksBetweenBots = 0;
    int minNumberOfBlocksBetweenHardBlocks = 0;
    int maxNumberOfBlocksBetweenHardBlocks = 0;
    int minNumberOfTimesBlockSkippedAfterUse = 0;
    int maxNumberOfTimesBlockSkippedAfterUse = 0;
    Vector3 firstBlockOffset{0, 0, 0};
    bool isDebugEnabled = false;
    int requiredHardBlocksCount = 4;
};

// The authored course content, loaded from assets/course/:
//   blocks/<id>.json  one block each: its catalogue numbers and its layout
//   catalogue.json    the groups, the connection group and its chance
//   generator.json    start and finish zones, hand-made levels, tuning
// It owns the block templates and assets the generator points at, so it must
// outlive every generator that uses it. Faults throw AssetError.
class CourseCatalogue {
  public:
    // Relative path ("catalogue.json", "blocks/ramp.json") -> file text.
    using Files = std::map<std::string, std::string>;

    // Bounds on the counts content gives, far above what the shipped content
    // uses, so a slip of the keyboard is an error naming the file and path
    // instead of a load that eats the machine's memory.
    static constexpr int kMaxPieceRepeat = 1000;     // copies of one piece entry
    static constexpr int kMaxPiecesPerBlock = 4000;  // pieces of a block, repeats expanded
    static constexpr int kMaxBlocksPerLevel = 500;   // blocks of a hand-made level
    static constexpr int kMaxRequiredHardBlocks = 100;
    static constexpr int kMaxBlocksBetween = 100;  // the generator's spacing ranges
    static constexpr int kMaxSkipsAfterUse = 10000;

    static std::shared_ptr<const CourseCatalogue> Load(const std::filesystem::path& folder,
                                                       BlockTemplateBuilder builder = {});
    // `origin` is put in front of the relative paths in messages.
    static std::shared_ptr<const CourseCatalogue> Parse(const Files& files,
                                                        BlockTemplateBuilder builder = {},
                                                        const std::string& origin = "");

    CourseCatalogue(const CourseCatalogue&) = delete;
    CourseCatalogue& operator=(const CourseCatalogue&) = delete;

    const BlocksContainerObject& blocksContainer() const { return container_; }
    const BlockGroupObject& safeStartZonesGroup() const { return startZones_; }
    const BlockGroupObject& safeFinishZonesGroup() const { return finishZones_; }
    const std::vector<LevelSequenceData>& preinstalledLevels() const { return levels_; }
    const LevelGeneratorTuning& tuning() const { return tuning_; }

    // By id (the block file's name without .json); null when unknown.
    const BlockObject* FindBlock(const std::string& id) const;
    const BlockDesign* FindDesign(const std::string& id) const;
    // Every block id, sorted.
    std::vector<std::string> BlockIds() const;

  private:
    CourseCatalogue() = default;
    class Reader;

    std::deque<ObjectTemplate> templates_;
    std::map<std::string, std::shared_ptr<const BlockDesign>> designs_;
    std::map<std::string, std::unique_ptr<BlockObject>> blocks_;
    std::deque<BlockGroupObject> groups_;
    BlockGroupObject connectionGroup_;
    BlocksContainerObject container_;
    BlockGroupObject startZones_;
    BlockGroupObject finishZones_;
    std::vector<LevelSequenceData> levels_;
    LevelGeneratorTuning tuning_;
};

}  // namespace kivo
