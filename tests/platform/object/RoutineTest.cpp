/*
 * Runs coroutines on a real Engine to check when they resume, what ends them and where their
 * errors go. Routines and the Host component append "name@frame" strings to the shared gTrace, so
 * order within a frame becomes a comparison of indexes. StartCoroutine runs a routine up to its
 * first wait, and RunFrames then carries it past later ones. The fixture empties the trace before
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

std::vector<std::string> gTrace;

// Records the frame points around the routines it runs.
struct Host : Component {
    void FixedUpdate() override { gTrace.push_back("fixed@" + std::to_string(Time::frameCount())); }
    void Update() override { gTrace.push_back("update@" + std::to_string(Time::frameCount())); }
    void LateUpdate() override { gTrace.push_back("late@" + std::to_string(Time::frameCount())); }
};

void Mark(const std::string& what) {
    gTrace.push_back(what + "@" + std::to_string(Time::frameCount()));
}

Routine EachWait() {
    Mark("begin");
    co_await NextFrame{};
    Mark("next-frame");
    co_await WaitForEndOfFrame{};
    Mark("end-of-frame");
    co_await WaitForFixedUpdate{};
    Mark("fixed-step");
}

// An absent entry gives SIZE_MAX, which sorts after any real index, so an EXPECT_LT with it on the
// left fails.
size_t Find(const std::string& s) {
    for (size_t i = 0; i < gTrace.size(); ++i) {
        if (gTrace[i] == s) {
            return i;
        }
    }
    return SIZE_MAX;
}

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { gTrace.clear(); }
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and this one is built
    // from it.
    Host& host = engine.scene().CreateGameObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
    engine.RunFrames(1);
    gTrace.clear();
    host.StartCoroutine(EachWait());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"begin@1"}));  // runs at once to its first wait
    engine.RunFrames(3);
    // Next frame: after frame 2's Update, before its LateUpdate.
    EXPECT_LT(Find("update@2"), Find("next-frame@2"));
    EXPECT_LT(Find("next-frame@2"), Find("late@2"));
    // End of frame: after LateUpdate of the same frame.
    EXPECT_LT(Find("late@2"), Find("end-of-frame@2"));
    // Physics step: frame 3 holds the next step, after its FixedUpdate.
    EXPECT_LT(Find("fixed@3"), Find("fixed-step@3"));
    EXPECT_LT(Find("fixed-step@3"), Find("update@3"));
    // EachWait has returned after its third wait, and a finished routine no longer counts.
    EXPECT_EQ(engine.scene().routineCount(), 0u);
}

Routine Delay(float seconds, double* resumedAt) {
    co_await WaitForSeconds{seconds};
    *resumedAt = Time::timeAsDouble();
}

TEST_F(RoutineTest, WaitForSecondsUsesGameTime) {
    // Stays -1 until the routine writes to it, so the first check proves it is still waiting.
    double at = -1;
    host.StartCoroutine(Delay(3.5f, &at));
    engine.RunFrames(209);  // 3.483 s
    EXPECT_EQ(at, -1);
    // 211 frames make 3.517 s, the first check past 3.5, hence a tolerance of one frame.
    engine.RunFrames(2);
    EXPECT_NEAR(at, 3.5, 1.0 / 60.0 + 1e-6);
}

Routine Forever(int* count) {
    // Lives in the coroutine's frame, so its destructor runs even though the loop never exits. The
    // thousands count endings and the units count turns.
    struct Guard {
        int* count;
        ~Guard() { *count += 1000; }  // locals are cleaned up when the routine ends
    } guard{count};
    while (true) {
        ++*count;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StopHideAndDestroyEndRoutines) {
    int a = 0, b = 0, c = 0;
    Coroutine first = host.StartCoroutine(Forever(&a));
    engine.RunFrames(2);
    host.StopCoroutine(first);
    // One turn at the start, one in each of two frames, plus 1000 from the guard, before another
    // frame runs.
    EXPECT_EQ(a, 1003);
    engine.RunFrames(2);
    EXPECT_EQ(a, 1003);

    host.StartCoroutine(Forever(&b));
    host.gameObject().SetActive(false);
    // Hiding ends the routine at once: one turn plus 1000. Showing the object again does not
    // revive it.
    EXPECT_EQ(b, 1001);
    host.gameObject().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(b, 1001);

    host.StartCoroutine(Forever(&c));
    engine.scene().Destroy(&host.gameObject());
    engine.RunFrames(1);
    // Asks only for the cleanup, leaving open whether the routine gets another turn in the frame
    // of destruction.
    EXPECT_GE(c, 1000);
}

TEST_F(RoutineTest, StartingOnAHiddenObjectIsRefused) {
    LogCapture log;
    int a = 0;
    host.gameObject().SetActive(false);
    EXPECT_FALSE(host.StartCoroutine(Forever(&a)));
    EXPECT_EQ(a, 0);  // never ran
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

Routine Inner(std::vector<int>* out) {
    out->push_back(1);
    co_await NextFrame{};
    out->push_back(2);
}

Routine Outer(std::vector<int>* out) {
    // Inner starts within the same call, and when it ends Outer goes on in that frame, so 2 and 3
    // arrive together.
    co_await Inner(out);
    out->push_back(3);
    co_await WaitForSeconds{0.1f};
    throw std::runtime_error("late failure");
}

TEST_F(RoutineTest, NestedRoutinesAndErrorsAreContained) {
    LogCapture log;
    std::vector<int> out;
    host.StartCoroutine(Outer(&out));
    EXPECT_EQ(out, (std::vector<int>{1}));
    engine.RunFrames(1);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
    engine.RunFrames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "host: routine failed: late failure"));
    EXPECT_EQ(engine.scene().routineCount(), 0u);
}

struct SelfStopper : Component {
    int runs = 0;
    Routine Run() {
        ++runs;
        co_await NextFrame{};
        ++runs;
        StopAllCoroutines();  // takes effect at the next wait
        co_await NextFrame{};
        ++runs;
    }
};

TEST_F(RoutineTest, ARoutineCanStopItself) {
    auto& s = engine.scene().CreateGameObject("s").AddComponent<SelfStopper>();
    s.StartCoroutine(s.Run());
    engine.RunFrames(3);
    // One run at the start and one after the first wait; the third increment is never reached.
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(engine.scene().routineCount(), 0u);
}

}  // namespace
}  // namespace kivo
