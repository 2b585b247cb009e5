/*
 * Chooses the blocks of a level, works out where each one stands and builds their copies, some at
 * once and the rest over later frames. UseCatalogue and Awake fill the runtime groups;
 * GenerateLevel then takes a hand-made level or draws a sequence, picks the blocks that get bots
 * and calls Place. Place fixes the positions and, when all lengths are known beforehand, queues
 * the blocks for BuildPlanned, which Update and CompleteCourse also call. Group skip counters
 * carry over between generations, so a drawn course depends on those before it.
 */
#include "course/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "course/BlocksConverter.h"
#include "course/BotSpawner.h"
#include "course/CourseCatalogue.h"
#include "course/IListExtensions.h"
#include "course/ObstacleAnimator.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

constexpr const char* kCourseRootName = "Course";

// The pointers lead into the group's own vector, so they hold only until the groups are rebuilt.
std::vector<const Block*> BlocksWhere(const BlocksGroup& group, bool hard) {
    std::vector<const Block*> out;
    for (const Block& b : group.blocks) {
        if (b.IsHard() == hard) {
            out.push_back(&b);
        }
    }
    return out;
}

// The length along the course of a copy: the z size of the box collider on
// its root (its own size, not scaled).
std::optional<float> RootBoxLength(const GameObject& copy) {
    if (const BoxCollider* box = copy.GetComponent<BoxCollider>()) {
        return box->size().z;
    }
    return std::nullopt;
}

}  // namespace

// The catalogue must not be null, as its tuning is read at once. Holding the shared pointer keeps
// the container and zone groups alive, which are kept below as plain pointers.
void LevelGenerator::UseCatalogue(std::shared_ptr<const CourseCatalogue> catalogue) {
    catalogue_ = std::move(catalogue);
    const LevelGeneratorTuning& t = catalogue_->tuning();
    shouldGenerateBots = t.shouldGenerateBots;
    CurrentLevel_Debug = t.CurrentLevel_Debug;
    minNumberOfBlocksBetweenBots = t.minNumberOfBlocksBetweenBots;
    maxNumberOfBlocksBetweenBots = t.maxNumberOfBlocksBetweenBots;
    minNumberOfBlocksBetweenHardBlocks = t.minNumberOfBlocksBetweenHardBlocks;
    maxNumberOfBlocksBetweenHardBlocks = t.maxNumberOfBlocksBetweenHardBlocks;
    minNumberOfTimesBlockSkippedAfterUse = t.minNumberOfTimesBlockSkippedAfterUse;
    maxNumberOfTimesBlockSkippedAfterUse = t.maxNumberOfTimesBlockSkippedAfterUse;
    blocksContainer = &catalogue_->blocksContainer();
    safeStartZonesGroup = &catalogue_->safeStartZonesGroup();
    safeFinishZonesGroup = &catalogue_->safeFinishZonesGroup();
    firstBlockOffset = t.firstBlockOffset;
    isDebugEnabled = t.isDebugEnabled;
    requiredHardBlocksCount = t.requiredHardBlocksCount;
    preinstalledLevels = catalogue_->preinstalledLevels();
    // Before Awake there is nothing to refresh, because Awake builds the runtime groups itself
    // from the values set here.
    if (awake_ && isEnabled) {
        BuildRuntimeCatalogue();
    }
}

void LevelGenerator::Awake() {
    if (!isEnabled) {
        return;
    }
    awake_ = true;
    startPosition_ = transform().position();
    BuildRuntimeCatalogue();
}

void LevelGenerator::BuildRuntimeCatalogue() {
    blocksGroups_.clear();
    connectionBlocks_.clear();
    if (blocksContainer) {
        for (const BlockGroupObject* asset : blocksContainer->blockGroups) {
            blocksGroups_.push_back({BlocksConverter::convertBlocksObject(asset->blocks),
                                     asset->unlockLevel, asset->lockLevel});
        }
        if (blocksContainer->connectionGroup) {
            for (const BlockObject* asset : blocksContainer->connectionGroup->blocks) {
                connectionBlocks_.push_back(asset->block);
            }
        }
    }
    // Counters match groups by index, so they are sized again with the groups; this also forgets
    // all earlier usage.
    groupsSkipLevel_.assign(blocksGroups_.size(), 0);
}

LevelGenerationData LevelGenerator::GenerateLevel(int level) {
    if (!isEnabled) {
        return {};
    }
    // Counters drop before groups are chosen. A group given 3 in one call stands at 2 and then 1
    // in the next two, which leave it out, and is available again in the third.
    for (int& skip : groupsSkipLevel_) {
        skip = std::max(0, skip - 1);
    }
    for (auto it = generatedBlocksObjects_.rbegin(); it != generatedBlocksObjects_.rend(); ++it) {
        if (GameObject* copy = it->get()) {
            scene().Destroy(copy);
        }
    }
    generatedBlocksObjects_.clear();
    // Dropping the queue as well keeps Update from building leftover blocks of the previous course
    // into the new one.
    planned_.clear();
    nextPlanned_ = 0;

    std::vector<Block> sequence;
    // The first entry whose level matches exactly wins, and it is looked up by the requested
    // level, not by CurrentLevel_Debug.
    auto handMade = std::find_if(preinstalledLevels.begin(), preinstalledLevels.end(),
                                 [level](const LevelSequenceData& d) { return d.level == level; });
    if (handMade != preinstalledLevels.end()) {
        sequence = BlocksConverter::convertBlocksObject(handMade->blocks);
    } else {
        sequence = GenerateSequence(level);
    }

    // Must be set before Place, which asks IsBotBlock about each block. An empty list means a
    // course without bots.
    lastBotBlocks_ = shouldGenerateBots ? ChooseBotBlocks(sequence) : std::vector<Block>{};
    if (isDebugEnabled) {
        LogSequence(sequence);
    }
    lastSequence_ = sequence;
    return Place(sequence);
}

std::vector<Block> LevelGenerator::GenerateSequence(int level) {
    // A positive CurrentLevel_Debug replaces the level for choosing groups: at 10, a request for
    // level 3 draws from the groups open at level 10.
    const int groupsLevel = CurrentLevel_Debug > 0 ? CurrentLevel_Debug : level;
    std::vector<const BlocksGroup*> available;
    for (size_t i = 0; i < blocksGroups_.size(); ++i) {
        if (blocksGroups_[i].IsInRange(groupsLevel) && groupsSkipLevel_[i] <= 0) {
            available.push_back(&blocksGroups_[i]);
        }
    }

    int hardCount = 0;
    for (const BlocksGroup* group : available) {
        hardCount += static_cast<int>(BlocksWhere(*group, true).size());
    }
    // Too few hard blocks gives an empty sequence, without start or finish zones, and Place then
    // reports zero length and zero blocks.
    if (hardCount < requiredHardBlocksCount) {
        Log::Error("AvailableGroups count less then level lenght.");
        return {};
    }

    IListExtensions::Shuffle(available);

    // One hard block from each group in turn until enough are found.
    std::vector<Block> hardBlocks;
    for (const BlocksGroup* group : available) {
        auto hard = BlocksWhere(*group, true);
        if (!hard.empty()) {
            hardBlocks.push_back(*hard[Random::Range(0, static_cast<int>(hard.size()))]);
        }
        if (static_cast<int>(hardBlocks.size()) >= requiredHardBlocksCount) {
            break;
        }
    }

    // One safe block from each of randomly drawn groups; a group without safe
    // blocks stays in the list and may be drawn again.
    std::vector<Block> safeBlocks;
    // The number of draws is fixed beforehand because the list shrinks: a group that gives a safe
    // block is removed, so it gives at most one.
    const size_t draws = available.size();
    for (size_t n = 0; n < draws && !available.empty(); ++n) {
        int index = Random::Range(0, static_cast<int>(available.size()));
        auto safe = BlocksWhere(*available[static_cast<size_t>(index)], false);
        if (!safe.empty()) {
            safeBlocks.push_back(*safe[Random::Range(0, static_cast<int>(safe.size()))]);
            available.erase(available.begin() + index);
        }
    }

    // hard, k safe, hard, k safe, ...
    std::vector<Block> sequence;
    while (!hardBlocks.empty()) {
        sequence.push_back(hardBlocks.back());
        hardBlocks.pop_back();
        // The upper bound is exclusive, hence the + 1: a range of 1 to 2 draws from [1, 3). The
        // count is then cut to the safe blocks left, so once they run out the remaining hard
        // blocks follow one another directly.
        int k = Random::Range(minNumberOfBlocksBetweenHardBlocks,
                              maxNumberOfBlocksBetweenHardBlocks + 1);
        k = std::min(k, static_cast<int>(safeBlocks.size()));
        for (int i = 0; i < k; ++i) {
            sequence.push_back(safeBlocks.back());
            safeBlocks.pop_back();
        }
    }

    // Done before the zones are added, so no connection block lands ahead of the start zone or
    // directly before the finish zone.
    InsertConnectionBlocks(sequence);

    if (const Block* start = PickZone(safeStartZonesGroup, "safeStartZonesGroup")) {
        sequence.insert(sequence.begin(), *start);
    }
    if (const Block* finish = PickZone(safeFinishZonesGroup, "safeFinishZonesGroup")) {
        sequence.push_back(*finish);
    }
    return sequence;
}

// Inserting at i pushes the current block to i + 1, where the next pass meets it again; the flag
// makes that pass skip it. With a chance of 1, A B becomes C A C B. Without the flag, the loop
// would keep inserting before A and never end.
void LevelGenerator::InsertConnectionBlocks(std::vector<Block>& sequence) const {
    const float chance = blocksContainer ? blocksContainer->chanceToCreateConnectionBlock : 0.0f;
    bool inserted = false;
    for (size_t i = 0; i < sequence.size(); ++i) {
        float r = Random::value();
        // With no connection blocks there is nothing to insert.
        if (r <= chance && !inserted && !connectionBlocks_.empty()) {
            int index = Random::Range(0, static_cast<int>(connectionBlocks_.size()));
            sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(i),
                            connectionBlocks_[static_cast<size_t>(index)]);
            inserted = true;
        } else {
            inserted = false;
        }
    }
}

// Null means the course goes without that zone. Otherwise the pointer leads into the group's
// asset, and the caller copies the block into its sequence.
const Block* LevelGenerator::PickZone(const BlockGroupObject* group, const char* what) const {
    if (!group || group->blocks.empty()) {
        Log::Error(Format("{0} has no blocks.", what));
        return nullptr;
    }
    // The upper bound leaves out the group's last block when it has two or more.
    int index = Random::Range(0, static_cast<int>(group->blocks.size()) - 1);
    return &group->blocks[static_cast<size_t>(index)]->block;
}

// Hard blocks neither get bots nor use up the skip. With both limits at 1, safe blocks S1 S2 S3
// give S1 and S3. A block already chosen is not listed twice but still starts a new skip.
std::vector<Block> LevelGenerator::ChooseBotBlocks(const std::vector<Block>& sequence) const {
    std::vector<Block> bots;
    int skip = 0;
    for (const Block& block : sequence) {
        if (block.IsHard()) {
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        if (std::find(bots.begin(), bots.end(), block) == bots.end()) {
            bots.push_back(block);
        }
        skip = Random::Range(minNumberOfBlocksBetweenBots, maxNumberOfBlocksBetweenBots + 1);
    }
    return bots;
}

// Blocks are matched by equality, not by place in the course, so every copy of a chosen block gets
// bots, including those the skip passed over.
bool LevelGenerator::IsBotBlock(const Block& block) const {
    return std::find(lastBotBlocks_.begin(), lastBotBlocks_.end(), block) != lastBotBlocks_.end();
}

void LevelGenerator::LogSequence(const std::vector<Block>& sequence) const {
    std::string line;
    for (const Block& block : sequence) {
        line += Format("{0}", block.difficulty > 0 ? 1 : 0);
    }
    Log::Info(line);
}

// The catalogue is searched by template name, but the template itself must also be the same one;
// otherwise a foreign template sharing the name would be given the wrong length.
std::optional<float> LevelGenerator::KnownLength(const Block& block) const {
    if (!catalogue_ || !block.blockTemplate) {
        return std::nullopt;
    }
    const BlockObject* known = catalogue_->FindBlock(block.blockTemplate->name);
    const BlockDesign* design = catalogue_->FindDesign(block.blockTemplate->name);
    if (!known || known->block.blockTemplate != block.blockTemplate || !design) {
        return std::nullopt;
    }
    // The template's root box is the design's size.
    return design->size.z;
}

// z runs along the course and each block is placed at its middle. From a front edge of 0, lengths
// 10 and 20 put the middles at 5 and 20 and end at 30; the level length is 30 - 20 = 10, the front
// edge of the last block.
LevelGenerationData LevelGenerator::Place(const std::vector<Block>& sequence) {
    const float y = startPosition_.y + firstBlockOffset.y;
    const float frontEdge = startPosition_.z + firstBlockOffset.z;
    float z = frontEdge;
    float length = 0;
    CourseRoot();
    // Blocks of other templates than the catalogue's are measured as they are built.
    const bool lengthsKnown = std::all_of(sequence.begin(), sequence.end(), [this](const Block& b) {
        return KnownLength(b).has_value();
    });

    for (const Block& block : sequence) {
        RegisterBlockUsage(block);
        PlannedBlock planned{block, IsBotBlock(block), false, {}};
        GameObject* copy = nullptr;
        std::optional<float> boxLength;
        // Known lengths allow positions to be fixed without building anything. A single unknown
        // one makes the whole course get built here, since each position depends on the lengths
        // before it.
        if (lengthsKnown) {
            boxLength = KnownLength(block);
        } else {
            copy = &Build(planned, false);
            boxLength = RootBoxLength(*copy);
        }
        // A copy without a root box is not advanced to its middle first.
        if (boxLength) {
            length = *boxLength;
            z += length / 2;
        }
        planned.rotate = block.ShouldRotate();
        float x = 0;
        if (block.ShouldOffset()) {
            x = startPosition_.x + block.GenerateOffsetValue();
        }
        planned.position = {x, y, z};
        if (copy) {
            Pose(*copy, planned);
        } else {
            planned_.push_back(planned);
        }
        z += length / 2;
    }
    // These mark when the course was chosen: Update compares the frame, and BuildPlanned counts
    // the fixed steps passed since.
    plannedFrame_ = Time::frameCount();
    plannedFixedTime_ = Time::fixedTime();
    BuildPlanned(static_cast<size_t>(std::max(0, blocksBuiltAtOnce)));

    LevelGenerationData data;
    if (!sequence.empty()) {
        data.levelLength = z - frontEdge - length;
        data.blocksCount = static_cast<int>(sequence.size());
    }
    return data;
}

GameObject& LevelGenerator::Build(const PlannedBlock& planned, bool posed) {
    GameObject* built = nullptr;
    {
        // Posed before it wakes, so that its bodies enter the physics where
        // they stand, not at the template's origin.
        Scene::ConstructionScope scope(scene());
        built = &scene().Instantiate(*planned.block.blockTemplate, &CourseRoot().transform());
        // A copy built to be measured has no position yet, so Place poses it afterwards.
        if (posed) {
            Pose(*built, planned);
        }
    }
    GameObject& copy = *built;
    if (planned.bots) {
        if (BotSpawner* spawner = copy.GetComponentInChildren<BotSpawner>()) {
            spawner->SetEnabled(true);
        }
    }
    generatedBlocksObjects_.emplace_back(&copy);
    return copy;
}

// A half turn about y keeps the block's extent along z, so the positions worked out from its
// length still fit.
void LevelGenerator::Pose(GameObject& copy, const PlannedBlock& planned) {
    if (planned.rotate) {
        copy.transform().Rotate({0, 180, 0});
    }
    copy.transform().SetPosition(planned.position);
}

void LevelGenerator::BuildPlanned(size_t count) {
    // The fixed steps run since the course was chosen, which the first copies'
    // obstacles have moved through and later ones skip.
    const long long steps =
        std::llround((Time::fixedTime() - plannedFixedTime_) / Time::fixedDeltaTime());
    for (size_t n = 0; n < count && nextPlanned_ < planned_.size(); ++n) {
        const PlannedBlock& planned = planned_[nextPlanned_++];
        GameObject& copy = Build(planned, true);
        if (steps > 0) {
            for (ObstacleAnimator* animator : copy.GetComponentsInChildren<ObstacleAnimator>()) {
                animator->SkipSteps(steps);
            }
        }
    }
    // Cleared only after the loop, because the loop holds references into the queue. An empty
    // queue is also how Update knows that the course is finished.
    if (nextPlanned_ == planned_.size()) {
        planned_.clear();
        nextPlanned_ = 0;
    }
}

void LevelGenerator::Update() {
    // Not in the frame that chose the course: that one has built its share.
    if (!planned_.empty() && Time::frameCount() != plannedFrame_) {
        // At least one block per frame, so a setting of zero or less cannot leave the course
        // unfinished.
        BuildPlanned(static_cast<size_t>(std::max(1, blocksBuiltPerFrame)));
    }
}

void LevelGenerator::CompleteCourse() {
    // The whole queue size may exceed what is left, but BuildPlanned stops at the end of the
    // queue.
    BuildPlanned(planned_.size());
}

// Builds the rest of the course first, so a call in the middle of a race does all the remaining
// work at once.
const std::vector<Ref<GameObject>>& LevelGenerator::generatedBlocksObjects() {
    CompleteCourse();
    return generatedBlocksObjects_;
}

// Only the first group holding the block's template is charged, and several blocks from one group
// add up. Blocks that belong to no group, which may include zones and connection blocks, only log
// the warning.
void LevelGenerator::RegisterBlockUsage(const Block& block) {
    for (size_t i = 0; i < blocksGroups_.size(); ++i) {
        for (const Block& member : blocksGroups_[i].blocks) {
            if (member.blockTemplate == block.blockTemplate) {
                groupsSkipLevel_[i] += Random::Range(minNumberOfTimesBlockSkippedAfterUse,
                                                     maxNumberOfTimesBlockSkippedAfterUse);
                return;
            }
        }
    }
    Log::Warning("Can't find group index.");
}

GameObject& LevelGenerator::CourseRoot() {
    // A root already marked for destruction would take new copies down with it, so a fresh one is
    // made.
    if (!courseRoot_ || courseRoot_->pendingDestroy()) {
        courseRoot_ = &scene().CreateGameObject(kCourseRootName);
    }
    return *courseRoot_;
}

}  // namespace kivo
