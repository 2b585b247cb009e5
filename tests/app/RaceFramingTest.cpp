#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ScreenshotCommand.h"
#include "characters/Character.h"
#include "core/LevelData.h"
#include "core/SystemTracker.h"
#include "course/BlockPieces.h"
#include "match/GameManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/time/Time.h"
#include "screens/MainScreen.h"
#include "support/EventRecorder.h"

namespace kivo::app {
namespace {

struct FramingCase {
    int level;
    uint64_t seed;
};

// What the race camera showed over one race.
struct Framing {
    int samples = 0;
    float lowestRunner = 1, highestRunner = 0;  // the runner's height in the picture
    float nearestAhead = 1;                     // 40 units ahead, the lowest it stood
    float clearAhead = 1e9f;                    // fog start less the camera's reach to 40 ahead
    float largestObstacle = 0;                  // share of the picture one obstacle covered
    std::string largestName;
    int seeThroughRacerParts = 0;  // racers' meshes drawn blended
};

using Polygon = std::vector<Vector2>;

// The convex hull of `points` (monotone chain), counter-clockwise.
Polygon Hull(Polygon points) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Polygon hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// `polygon` cut to the side of the line through `a` along `d` on its left.
Polygon ClipTo(const Polygon& polygon, Vector2 a, Vector2 d) {
    auto side = [&](const Vector2& p) { return d.x * (p.y - a.y) - d.y * (p.x - a.x); };
    Polygon out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 p = polygon[i];
        const Vector2 q = polygon[(i + 1) % polygon.size()];
        const float sp = side(p);
        const float sq = side(q);
        if (sp >= 0)
            out.push_back(p);
        if ((sp >= 0) != (sq >= 0))
            out.push_back(p + (q - p) * (sp / (sp - sq)));
    }
    return out;
}

// The share of the picture that a mesh's box covers: its eight corners as
// placed, projected, their hull cut to the picture.
// The share of the picture a mesh's box `b`, placed by `m`, covers.
float ScreenShare(const Camera& camera, const Bounds& b, const Matrix4& m) {
    const Vector3 lo = b.min();
    const Vector3 hi = b.max();
    Polygon points;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vector3 v = camera.WorldToViewportPoint(Vector3(m * Vector4(corner, 1)));
        if (v.z <= camera.nearClipPlane) {
            return 0;  // reaching behind the camera: the piece is passing it
        }
        points.emplace_back(v.x, v.y);
    }
    Polygon shape = Hull(points);
    shape = ClipTo(shape, {0, 0}, {1, 0});
    shape = ClipTo(shape, {1, 0}, {0, 1});
    shape = ClipTo(shape, {1, 1}, {-1, 0});
    shape = ClipTo(shape, {0, 1}, {0, -1});
    float area = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        const Vector2 p = shape[i];
        const Vector2 q = shape[(i + 1) % shape.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return std::fabs(area) * 0.5f;
}

class RaceFramingTest : public ::testing::TestWithParam<FramingCase> {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
    }
    void TearDown() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
    }

    // Plays the case's level with the autopilot on a phone-shaped screen and
    // looks through the race camera every tenth frame of the race.
    Framing Watch() {
        Engine engine;
        engine.onInput = [] { input::BeginFrame(); };
        ScreenshotOptions shot;
        shot.width = 540;
        shot.height = 1170;
        shot.choice.level = GetParam().level;
        shot.choice.seed = GetParam().seed;
        shot.choice.autopilot = true;
        LoadScreenshotScene(engine, shot);
        engine.RunFrames(1);
        Framing seen;
        GameManager* manager = GameManager::Instance();
        auto* main = engine.scene().FindObjectOfType<MainScreen>(true);
        if (!manager || !main) {
            ADD_FAILURE() << "no game scene";
            return seen;
        }
        Character& runner = *manager->PlayerCharacter();
        const Camera& camera = *manager->Cam()->GetComponent<Camera>();
        testing::EventRecorder<LevelSystemEvent, Character*> finished;
        finished.Listen(LevelSystemEvent::LevelCompleted);
        const float fogStart = RenderSettings::Of(engine.scene()).fogStart;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            engine.RunFrames(1);
            // Trailing: the race is on and the player has not finished.
            const bool racing = main->state() == MainScreen::State::GameStarted &&
                                manager->GetGameState() == GameState::InProgress &&
                                finished.seen.empty();
            // A second into the race the camera has caught up with the start.
            if (!racing || !runner.IsActive() || frame % 10 != 0 ||
                Time::timeAsDouble() - raceStart_ < 1) {
                if (!racing) {
                    raceStart_ = Time::timeAsDouble();
                }
                if (seen.samples > 0 && !racing) {
                    break;
                }
                continue;
            }
            const Vector3 at = runner.transform().position() + Vector3(0, 0.8f, 0);
            const float y = camera.WorldToViewportPoint(at).y;
            seen.lowestRunner = std::min(seen.lowestRunner, y);
            seen.highestRunner = std::max(seen.highestRunner, y);
            const Vector3 ahead{at.x, 0, at.z + 40};
            seen.nearestAhead = std::min(seen.nearestAhead, camera.WorldToViewportPoint(ahead).y);
            seen.clearAhead = std::min(
                seen.clearAhead, fogStart - glm::distance(camera.transform().position(), ahead));
            for (ObstaclePiece* piece : engine.scene().FindObjectsOfType<ObstaclePiece>()) {
                const auto seenPart = [&](const Bounds& box, const Matrix4& model) {
                    const float share = ScreenShare(camera, box, model);
                    if (share > seen.largestObstacle) {
                        seen.largestObstacle = share;
                        seen.largestName = piece->gameObject().name;
                    }
                };
                for (MeshRenderer* r :
                     piece->gameObject().GetComponentsInChildren<MeshRenderer>()) {
                    seenPart(r->localBounds(), r->transform().localToWorldMatrix());
                }
                for (MeshParts* look : piece->gameObject().GetComponentsInChildren<MeshParts>()) {
                    for (const MeshParts::Part& part : look->parts) {
                        seenPart(part.mesh->bounds,
                                 look->transform().localToWorldMatrix() * part.local);
                    }
                }
            }
            for (Character* racer : engine.scene().FindObjectsOfType<Character>()) {
                for (MeshRenderer* r :
                     racer->gameObject().GetComponentsInChildren<MeshRenderer>()) {
                    seen.seeThroughRacerParts += r->material.color.a < 1;
                }
            }
            ++seen.samples;
        }
        return seen;
    }

  private:
    double raceStart_ = 0;
};

// Through a whole race: the runner stays in the lower third of the picture,
// the course 40 units ahead shows above it and clear of the fog, no obstacle
// part close by fills the picture, and every racer is drawn solid.
TEST_P(RaceFramingTest, TheRunnerRunsInTheLowerThirdUnderTheCourseAhead) {
    const Framing seen = Watch();
    ASSERT_GT(seen.samples, 50) << "the race was not watched";
    EXPECT_GE(seen.lowestRunner, 0.1f);
    EXPECT_LE(seen.highestRunner, 1.0f / 3);
    EXPECT_GT(seen.nearestAhead, seen.highestRunner + 0.15f);
    EXPECT_LT(seen.nearestAhead, 0.9f);
    EXPECT_GE(seen.clearAhead, 0.0f) << "fog reaches within 40 units of the runner";
    EXPECT_LE(seen.largestObstacle, 0.3f) << seen.largestName;
    EXPECT_EQ(seen.seeThroughRacerParts, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceFramingTest,
                         ::testing::Values(FramingCase{1, 1}, FramingCase{4, 2}, FramingCase{9, 3}),
                         [](const auto& test) {
                             return "Level" + std::to_string(test.param.level) + "Seed" +
                                    std::to_string(test.param.seed);
                         });

}  // namespace
}  // namespace kivo::app
