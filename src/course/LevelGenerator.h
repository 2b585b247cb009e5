#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/ILevelGenerator.h"
#include "course/Block.h"
#include "course/BlockGroupObject.h"
#include "course/BlocksContainerObject.h"
#include "course/BlocksGroup.h"
#include "course/LevelGenerationData.h"
#include "course/LevelSequenceData.h"
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class CourseCatalogue;
class GameObject;

// Builds the course of a level: chooses a block sequence from the catalogue
// (or takes a hand-made one), picks the blocks that carry bots, and lays copies
// of the blocks one behind the other along +Z from StartPosition. Owns the
// copies of the current course (children of a "Course" root object) and
// destroys them when the next course is built.
//
// Every choice of a course (blocks, bots, turns, offsets, positions) is made
// in GenerateLevel; with the catalogue's blocks, whose lengths are known
// before they are built, the first blocksBuiltAtOnce copies are made there
// and the rest blocksBuiltPerFrame a frame after, in course order, so the
// frame of a level change does not pay for the far end of the course.
// CompleteCourse (the race's start, generatedBlocksObjects) builds what is
// still waiting at once.
//
// Set the fields (UseCatalogue does it from the authored content) before the
// component wakes: the runtime catalogue is built in Awake.
//
// In the game scene it sits on the game manager's object, which calls
// GenerateCourse (ILevelGenerator) with the level system's current level.
class LevelGenerator : public Component, public ILevelGenerator {
  public:
    bool isEnabled = true;
    bool shouldGenerateBots = true;
    // The level number catalogue groups are selected for; the level passed to
    // GenerateLevel only selects hand-made courses. Off (0 or below), the
    // groups follow the level being generated, so content can unlock and lock
    // groups by level.
    int CurrentLevel_Debug = 10;
    int minNumberOfBlocksBetweenBots = 0;
    int maxNumberOfBlocksBetweenBots = 0;
    int minNumberOfBlocksBetweenHardBlocks = 0;
    int maxNumberOfBlocksBetweenHardBlocks = 0;
    // Added to a group's skip counter per placed block: minimum inclusive,
    // maximum exclusive.
    int minNumberOfTimesBlockSkippedAfterUse = 0;
    int maxNumberOfTimesBlockSkippedAfterUse = 0;
    const BlocksContainerObject* blocksContainer = nullptr;
    const BlockGroupObject* safeStartZonesGroup = nullptr;
    const BlockGroupObject* safeFinishZonesGroup = nullptr;
    // Added to the start position to find the course's front edge (y and z only).
    Vector3 firstBlockOffset{0, 0, 0};
    bool isDebugEnabled = false;
    int requiredHardBlocksCount = 4;
    std::vector<LevelSequenceData> preinstalledLevels;
    // Copies built by GenerateLevel itself (the start and what is near it),
    // then in each frame after it.
    int blocksBuiltAtOnce = 3;
    int blocksBuiltPerFrame = 2;

    // Points the asset fields at the catalogue, copies its tuning values and
    // keeps it alive as long as this generator. After Awake it also rebuilds
    // the runtime catalogue (skip counters start again at 0).
    void UseCatalogue(std::shared_ptr<const CourseCatalogue> catalogue);

    void Awake() override;

    // Destroys the previous course and builds the one for `level`.
    LevelGenerationData GenerateLevel(int level);
    // GenerateLevel's LevelLength.
    float GenerateCourse(int level) override { return GenerateLevel(level).LevelLength(); }
    // Builds the copies still waiting.
    void CompleteCourse() override;
    // Builds the next blocksBuiltPerFrame copies still waiting.
    void Update() override;
    // Copies still waiting to be built.
    size_t blocksWaiting() const { return planned_.size() - nextPlanned_; }

    Vector3 StartPosition() const { return startPosition_; }
    void SetStartPosition(const Vector3& position) { startPosition_ = position; }

    // Runtime state, for tools and tests.
    const std::vector<BlocksGroup>& blocksGroups() const { return blocksGroups_; }
    const std::vector<Block>& connectionBlocks() const { return connectionBlocks_; }
    const std::vector<int>& groupsSkipLevel() const { return groupsSkipLevel_; }
    // The copies of the current course, in course order (built first where
    // some are still waiting).
    const std::vector<Ref<GameObject>>& generatedBlocksObjects();
    // The block sequence and the bot blocks of the last generation.
    const std::vector<Block>& lastSequence() const { return lastSequence_; }
    const std::vector<Block>& lastBotBlocks() const { return lastBotBlocks_; }
    bool IsBotBlock(const Block& block) const;

  private:
    void BuildRuntimeCatalogue();
    std::vector<Block> GenerateSequence(int level);
    void InsertConnectionBlocks(std::vector<Block>& sequence) const;
    const Block* PickZone(const BlockGroupObject* group, const char* what) const;
    std::vector<Block> ChooseBotBlocks(const std::vector<Block>& sequence) const;
    void LogSequence(const std::vector<Block>& sequence) const;
    // A block of the course as GenerateLevel chose it.
    struct PlannedBlock {
        Block block;
        bool bots = false;
        bool rotate = false;
        Vector3 position{0, 0, 0};
    };
    // The length along z of a catalogue block's copies, known before one is built.
    std::optional<float> KnownLength(const Block& block) const;
    LevelGenerationData Place(const std::vector<Block>& sequence);
    // A copy under the course root, its spawner enabled where it carries bots;
    // `posed`: placed where planned before it wakes.
    GameObject& Build(const PlannedBlock& planned, bool posed);
    static void Pose(GameObject& copy, const PlannedBlock& planned);
    void BuildPlanned(size_t count);
    void RegisterBlockUsage(const Block& block);
    GameObject& CourseRoot();

    std::vector<BlocksGroup> blocksGroups_;
    std::vector<Block> connectionBlocks_;
    std::vector<int> groupsSkipLevel_;
    std::vector<Ref<GameObject>> generatedBlocksObjects_;
    std::vector<PlannedBlock> planned_;  // to be built from nextPlanned_ on
    size_t nextPlanned_ = 0;
    long long plannedFrame_ = -1;
    float plannedFixedTime_ = 0;
    Vector3 startPosition_{0, 0, 0};
    Ref<GameObject> courseRoot_;
    std::vector<Block> lastSequence_;
    std::vector<Block> lastBotBlocks_;
    std::shared_ptr<const CourseCatalogue> catalogue_;
    bool awake_ = false;
};

}  // namespace kivo
