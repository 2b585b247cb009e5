#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "characters/RunnerFixture.h"
#include "course/Checkpoint.h"
#include "course/CourseCatalogue.h"
#include "course/DeathBox.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "support/EventRecorder.h"

namespace kivo {
namespace {

using testing::EventRecorder;

// One way the level generator may lay a block: turned or not, shifted by x.
struct Placement {
    bool turned = false;
    float x = 0;
};

// Every block of the authored course that holds a checkpoint, laid in each way
// the generator may lay it: the player passes its checkpoint and is respawned
// there again and again. Each respawn must put it over a table it lands on and
// stays on.
class CheckpointRespawnTest : public testing::RunnerSceneTest {
  protected:
    static constexpr int kRespawns = 60;
    static constexpr float kSurviveSeconds = 1.5f;
    // From the respawn point down to the table top.
    static constexpr float kMaxDrop = 3.5f;
    // Where the tried blocks are laid, far ahead of the player's start.
    static constexpr float kBlockZ = 200;

    void SetUp() override {
        RunnerSceneTest::SetUp();
        Launch();
        // A pad under the player's start: it stands there between the tries.
        StaticBox("StartPad", {0, -0.5f, 0}, {4, 1, 4}, kTableLayer);
        deaths.Listen(GameLoopEvent::EndGame);
        Steps(2);
    }

    static const CourseCatalogue& Course() {
        static const auto course = LoadCourse();
        return *course;
    }

    static std::vector<std::string> CheckpointBlocks() {
        std::vector<std::string> ids;
        for (const std::string& id : Course().BlockIds()) {
            for (const AnyPieceDesign& piece : Course().FindDesign(id)->pieces) {
                if (std::holds_alternative<CheckpointDesign>(piece)) {
                    ids.push_back(id);
                    break;
                }
            }
        }
        return ids;
    }

    // Not turned and not shifted, then each turn and shift the block allows,
    // the shifts at their extremes.
    static std::vector<Placement> Placements(const Block& block) {
        std::vector<float> shifts{0};
        if (block.offsetChance > 0) {
            shifts.push_back(block.minMaxHorizontalOffset);
            shifts.push_back(block.maxMaxHorizontalOffset);
        }
        std::vector<Placement> out;
        for (bool turned : {false, true}) {
            if (turned && block.rotationChance <= 0) {
                continue;
            }
            for (float x : shifts) {
                out.push_back({turned, x});
            }
        }
        return out;
    }

    // A copy of the block laid as the level generator lays it.
    GameObject& Lay(const Block& block, const Placement& placement) {
        GameObject& copy = scene().Instantiate(*block.blockTemplate);
        if (placement.turned) {
            copy.transform().Rotate({0, 180, 0});
        }
        copy.transform().SetPosition({placement.x, 0, kBlockZ});
        return copy;
    }

    // Moves the player through the checkpoint at full speed until it has
    // remembered it.
    void PassCheckpoint(const Collider& checkpoint) {
        Rigidbody& body = BodyOf(player());
        body.SetUseGravity(false);
        const Bounds volume = checkpoint.bounds();
        const auto& entries = player().GetRespawnable()->safeRespawnPositions();
        auto remembered = [&] { return entries.back().collider.get() == &checkpoint; };
        float z = volume.min().z - 2;
        for (int i = 0; i < 50 && !remembered(); ++i) {
            z += RunnerTemplates::kForwardSpeed * Time::fixedDeltaTime();
            body.SetPosition({volume.center.x, volume.center.y - 1, z});
            body.SetVelocity({0, 0, 0});
            Steps(1);
        }
        ASSERT_TRUE(remembered()) << "the checkpoint was not remembered";
    }

    // What lies under the point `p`: empty when a table is there within
    // kMaxDrop and no death box comes before it, otherwise what is wrong.
    static std::string GroundUnder(const Vector3& p) {
        for (const RaycastHit& hit : Physics::RaycastAll(p, {0, -1, 0}, 50, Physics::kAllLayers,
                                                         QueryTriggerInteraction::Collide)) {
            GameObject* object = hit.gameObject();
            if (object->GetComponent<DeathBox>()) {
                return "a death box (" + object->name + ") under it";
            }
            if (object->layer() == kTableLayer && !hit.collider->isTrigger()) {
                if (hit.distance > kMaxDrop) {
                    return "the table under it (" + object->name + ") is " +
                           std::to_string(hit.distance) + " below";
                }
                return "";
            }
        }
        return "no table under it";
    }

    // The same under the racer's middle and under the rim of its capsule: the
    // whole racer stands on the table.
    std::string GroundUnderRacer(const Vector3& p) {
        const float r = player().GetComponent<CapsuleCollider>()->radius();
        const Vector3 points[] = {{0, 0, 0}, {-r, 0, 0}, {r, 0, 0}, {0, 0, -r}, {0, 0, r}};
        for (const Vector3& d : points) {
            if (std::string fault = GroundUnder(p + d); !fault.empty()) {
                return fault + (d == Vector3(0, 0, 0) ? "" : " at its rim");
            }
        }
        return "";
    }

    EventRecorder<GameLoopEvent, Character*> deaths;
};

TEST_F(CheckpointRespawnTest, EveryCheckpointRespawnsOnATable) {
    const std::vector<std::string> ids = CheckpointBlocks();
    ASSERT_FALSE(ids.empty());
    Respawnable& respawnable = *player().GetRespawnable();
    int tries = 0;
    for (const std::string& id : ids) {
        const Block& block = Course().FindBlock(id)->block;
        for (const Placement& placement : Placements(block)) {
            SCOPED_TRACE(id + (placement.turned ? " turned" : "") + " shifted by " +
                         std::to_string(placement.x));
            GameObject& copy = Lay(block, placement);
            Steps(1);
            const Collider& checkpoint =
                *copy.GetComponentInChildren<Checkpoint>()->GetComponent<Collider>();
            PassCheckpoint(checkpoint);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            int failures = 0;
            for (int i = 0; i < kRespawns; ++i) {
                ++tries;
                deaths.seen.clear();
                respawnable.Respawn(false);
                const Vector3 p = player().transform().position();
                std::string fault = GroundUnderRacer(p);
                if (fault.empty()) {
                    Seconds(kSurviveSeconds);
                    if (!deaths.seen.empty()) {
                        fault = "died within " + std::to_string(kSurviveSeconds) + " s";
                    }
                }
                if (!fault.empty()) {
                    ++failures;
                    ADD_FAILURE() << "respawned at (" << p.x << ", " << p.y << ", " << p.z
                                  << "): " << fault;
                }
                // Back on the pad, at rest, alive.
                respawnable.Respawn(true);
                Steps(1);
                if (failures >= 3) {
                    break;  // enough shown for this placement
                }
            }
            scene().Destroy(&copy);
            Steps(1);
        }
    }
    std::printf("%d respawns over %zu blocks\n", tries, ids.size());
}

}  // namespace
}  // namespace kivo
