/*
 * Checks a small state machine whose transitions are steered by named bool parameters. States must
 * be added before the transitions that name them; after that, engine frames evaluate the
 * transitions, while Play changes state at once. The fixture records each state entered, so a test
 * sees both where the animator ended up and the way it took.
 */
#include "platform/object/Animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/loop/Engine.h"

namespace kivo {
namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        animator.AddState("Idle");
        animator.AddState("Win");
        animator.AddState("Fall");
        animator.AddTransition("Idle", "Win", "win", true);
        // An empty source name means any state: Fall can be reached from Idle and from Win.
        animator.AddTransition("", "Fall", "fall", true);
        for (const char* s : {"Idle", "Win", "Fall"}) {
            // s is captured by value. It points to a string literal, which outlives the loop and
            // the callback.
            animator.OnStateEnter(s, [this, s] { entered.push_back(s); });
        }
    }
    Engine engine;
    // Members are initialized in the order they are declared, so the engine has to stand above
    // this reference into its scene.
    Animator& animator = engine.scene().CreateGameObject("Model").AddComponent<Animator>();
    std::vector<std::string> entered;
};

TEST_F(AnimatorTest, BoolParametersDefaultToFalse) {
    // The parameter was never set or declared; reading it is allowed and gives false.
    EXPECT_FALSE(animator.GetBool("win"));
    animator.SetBool("win", true);
    EXPECT_TRUE(animator.GetBool("win"));
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("win")));
    EXPECT_NE(Animator::StringToHash("win"), Animator::StringToHash("fall"));
}

TEST_F(AnimatorTest, TheEntryStateAndTransitionsFollowTheParameters) {
    engine.RunFrames(1);
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetBool("win", true);
    engine.RunFrames(1);
    EXPECT_EQ(animator.currentState(), "Win");
    animator.SetBool("fall", true);
    // The parameter stays true for three frames, yet Fall is entered only once: a transition from
    // any state does not enter the current state again.
    engine.RunFrames(3);
    EXPECT_EQ(animator.currentState(), "Fall");
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Win", "Fall"}));
}

TEST_F(AnimatorTest, ADisabledControllerHoldsItsState) {
    engine.RunFrames(1);
    animator.SetEnabled(false);
    animator.SetBool("win", true);
    engine.RunFrames(2);
    // The parameter set while disabled is kept, and it takes effect in the first frame after
    // enabling.
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_EQ(animator.currentState(), "Win");
}

// Updates that find no transition leave the controller settled; whatever a
// transition reads changing afterwards (a parameter, the state, the
// transitions) is still seen at the next update.
TEST_F(AnimatorTest, ASettledControllerSeesEveryChange) {
    struct Case {
        const char* name;
        // Sets the "fall" parameter before the first frame, so the case begins settled in Fall
        // instead of Idle.
        bool startFallen;
        std::function<void(Animator&)> change;
        const char* after;
    };
    // The added transition asks for "unset" to be false, which holds for a parameter nobody set,
    // so it fires at once. In the last case "fall" is still true, so the played Idle lasts only
    // until the next update leads back to Fall.
    const Case cases[] = {
        {"parameter", false, [](Animator& a) { a.SetBool("win", true); }, "Win"},
        {"same value", false, [](Animator& a) { a.SetBool("win", false); }, "Idle"},
        {"transition added", false,
         [](Animator& a) { a.AddTransition("Idle", "Win", "unset", false); }, "Win"},
        {"state played", true, [](Animator& a) { a.Play("Idle"); }, "Fall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        Animator& a = local.scene().CreateGameObject("Model").AddComponent<Animator>();
        for (const char* state : {"Idle", "Win", "Fall"}) {
            a.AddState(state);
        }
        a.AddTransition("Idle", "Win", "win", true);
        a.AddTransition("", "Fall", "fall", true);
        a.SetBool("fall", c.startFallen);
        // More frames than the way to the start state needs, so the last of them find nothing to
        // do and the controller is settled.
        local.RunFrames(3);
        ASSERT_EQ(a.currentState(), c.startFallen ? "Fall" : "Idle");
        c.change(a);
        local.RunFrames(1);
        EXPECT_EQ(a.currentState(), c.after);
    }
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnce) {
    animator.Play("Fall");
    animator.Play("Fall");
    EXPECT_EQ(animator.currentState(), "Fall");
    // Playing the current state enters it again, and no frame was needed. Idle is absent because
    // no update ever ran to enter it.
    EXPECT_EQ(entered, (std::vector<std::string>{"Fall", "Fall"}));
    EXPECT_THROW(animator.Play("Dance"), std::invalid_argument);
    EXPECT_THROW(animator.AddTransition("Idle", "Dance", "x", true), std::invalid_argument);
}

}  // namespace
}  // namespace kivo
