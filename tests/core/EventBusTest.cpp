/*
 * Exercises the typed event buses, where each pair of event enum and argument type has its own
 * shared instance, and the GameEvent object with its listener components. Handlers append to one
 * global log, so most checks compare the exact order of calls. The buses live beyond a single
 * test, so the fixture clears them through SystemTracker before and after each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameEvent.h"
#include "core/GameEventsSystem.h"
#include "platform/base/Enum.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {
namespace {

KIVO_ENUM(TestEvent, First, Second)

struct Payload {
    int value;
};

using IntBus = GameEventsSystem<TestEvent, int>;
using PayloadBus = GameEventsSystem<TestEvent, Payload*>;

// Shared by the handlers of all receivers, so that calls from different objects and nested raises
// appear in one sequence. SetUp empties it.
std::vector<std::string> gLog;

struct Listener {
    std::string tag;
    void OnInt(int v) { gLog.push_back(tag + ":" + std::to_string(v)); }
    // Has the same signature as OnInt, so that two handlers can differ in nothing but the method.
    void OnOther(int) { gLog.push_back(tag + ":other"); }
};

class EventBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        gLog.clear();
    }
    // The receivers are locals of the test bodies. Dropping the subscriptions here keeps the buses
    // from holding pointers to them into the next test.
    void TearDown() override { SystemTracker::ClearAll(); }
};

// A raise only looks for an entry and does not make one, unlike an unsubscribe, which is checked
// further down.
TEST_F(EventBusTest, RaiseWithoutSubscribersCreatesNoEntry) {
    IntBus::Instance().Raise(TestEvent::First, 1);
    EXPECT_FALSE(IntBus::Instance().HasEntry(TestEvent::First));
    EXPECT_TRUE(gLog.empty());
}

TEST_F(EventBusTest, DoubleSubscriptionRunsTwiceAndOneUnsubscribeRemovesOne) {
    Listener a{"a"};
    IntBus::Instance().Subscribe(TestEvent::First, {&a, &Listener::OnInt}, true);
    IntBus::Instance().Subscribe(TestEvent::First, {&a, &Listener::OnInt}, true);
    IntBus::Instance().Raise(TestEvent::First, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:1", "a:1"}));
    // A handler built anew from the same receiver and method is equal.
    IntBus::Instance().UnSubscribe(TestEvent::First, {&a, &Listener::OnInt});
    gLog.clear();
    IntBus::Instance().Raise(TestEvent::First, 2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:2"}));
    // Another method of the same receiver is a different handler.
    IntBus::Instance().UnSubscribe(TestEvent::First, {&a, &Listener::OnOther});
    // The chain counts a no-op head as well: 1 + 2 subscriptions - 1 removed = 2. The attempt with
    // OnOther takes nothing away.
    EXPECT_EQ(IntBus::Instance().ChainLength(TestEvent::First), 2u);
}

// From a, b, a the second a goes, which leaves a, b. Removing the first one instead would log b
// before a.
TEST_F(EventBusTest, UnsubscribeRemovesTheLastEqualHandler) {
    Listener a{"a"}, b{"b"};
    auto& bus = IntBus::Instance();
    bus.Subscribe(TestEvent::First, {&a, &Listener::OnInt});
    bus.Subscribe(TestEvent::First, {&b, &Listener::OnInt});
    bus.Subscribe(TestEvent::First, {&a, &Listener::OnInt});
    bus.UnSubscribe(TestEvent::First, {&a, &Listener::OnInt});
    bus.Raise(TestEvent::First, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:0", "b:0"}));
}

TEST_F(EventBusTest, UnsubscribeWithoutEntryCreatesOnlyTheNoOpEntry) {
    Listener a{"a"};
    IntBus::Instance().UnSubscribe(TestEvent::Second, {&a, &Listener::OnInt});
    EXPECT_TRUE(IntBus::Instance().HasEntry(TestEvent::Second));
    EXPECT_EQ(IntBus::Instance().ChainLength(TestEvent::Second), 1u);
    IntBus::Instance().Subscribe(TestEvent::Second, {});  // nothing: ignored
    EXPECT_EQ(IntBus::Instance().ChainLength(TestEvent::Second), 1u);
}

// Takes itself off the chain while that chain is being raised.
struct SelfRemover {
    int calls = 0;
    void On(int) {
        ++calls;
        IntBus::Instance().UnSubscribe(TestEvent::First, {this, &SelfRemover::On});
    }
};

// Subscribes another listener during a raise. It does not own the listener, which must outlive the
// bus's use of it.
struct Adder {
    Listener* late;
    void On(int) { IntBus::Instance().Subscribe(TestEvent::First, {late, &Listener::OnInt}); }
};

// A raise uses the handlers present at its start. The removed handler has its call and is gone for
// the next raise, while the added one first runs in the next raise.
TEST_F(EventBusTest, RaiseWorksOnTheChainAsItWasWhenItBegan) {
    SelfRemover remover;
    Listener late{"late"};
    Adder adder{&late};
    auto& bus = IntBus::Instance();
    bus.Subscribe(TestEvent::First, {&remover, &SelfRemover::On});
    bus.Subscribe(TestEvent::First, {&adder, &Adder::On});
    bus.Raise(TestEvent::First, 1);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(gLog.empty());  // the new handler is not called in that raise
    // Without this the second raise would subscribe the late listener once more.
    bus.UnSubscribe(TestEvent::First, {&adder, &Adder::On});
    bus.Raise(TestEvent::First, 2);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"late:2"}));
}

struct Failing {
    void On(int) { throw std::runtime_error("handler failed"); }
};

// The exception leaves Raise and reaches the caller. The handler before it has already run, and
// the one after it is skipped.
TEST_F(EventBusTest, OrderIsSubscriptionOrderAndAFailureStopsTheRest) {
    Listener a{"a"}, c{"c"};
    Failing b;
    auto& bus = IntBus::Instance();
    bus.Subscribe(TestEvent::First, {&a, &Listener::OnInt});
    bus.Subscribe(TestEvent::First, {&b, &Failing::On});
    bus.Subscribe(TestEvent::First, {&c, &Listener::OnInt});
    EXPECT_THROW(bus.Raise(TestEvent::First, 7), std::runtime_error);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:7"}));
}

struct Nester {
    void On(int v) {
        gLog.push_back("outer:" + std::to_string(v));
        // Only the value 1 starts the inner raise, which goes to the other event with the value 2.
        if (v == 1) {
            IntBus::Instance().Raise(TestEvent::Second, 2);
        }
    }
};

// The inner raise runs to its end inside the first handler, so "inner:2" stands between the two
// handlers of the outer raise, which then carries on with its own chain and value.
TEST_F(EventBusTest, RaiseIsReentrant) {
    Nester n;
    Listener after{"after"}, inner{"inner"};
    auto& bus = IntBus::Instance();
    bus.Subscribe(TestEvent::First, {&n, &Nester::On});
    bus.Subscribe(TestEvent::First, {&after, &Listener::OnInt});
    bus.Subscribe(TestEvent::Second, {&inner, &Listener::OnInt});
    bus.Raise(TestEvent::First, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"outer:1", "inner:2", "after:1"}));
}

// Both buses use the same enum and the same event value, so only the argument type keeps them
// apart.
TEST_F(EventBusTest, PayloadTypesAreSeparateBuses) {
    Listener a{"a"};
    int payloadCalls = 0;
    struct P {
        int* calls;
        void On(Payload*) { ++*calls; }
    } p{&payloadCalls};
    IntBus::Instance().Subscribe(TestEvent::First, {&a, &Listener::OnInt});
    PayloadBus::Instance().Subscribe(TestEvent::First, {&p, &P::On});
    Payload data{3};
    PayloadBus::Instance().Raise(TestEvent::First, &data);
    EXPECT_EQ(payloadCalls, 1);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(EventBusTest, ClearAllDropsEverySubscriptionAndANewBusRegistersOnce) {
    Listener a{"a"};
    IntBus::Instance().Subscribe(TestEvent::First, {&a, &Listener::OnInt});
    // Asking for the instance is enough to create and register a bus; no subscription is needed.
    PayloadBus::Instance();
    EXPECT_EQ(SystemTracker::Count(), 2u);
    SystemTracker::ClearAll();
    // Exists asks without creating. Instance would register a new bus, and the count checked next
    // would not be 0.
    EXPECT_FALSE(IntBus::Exists());
    EXPECT_EQ(SystemTracker::Count(), 0u);
    IntBus::Instance().Raise(TestEvent::First, 1);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(SystemTracker::Count(), 1u);
}

// Logs without reading its own storage, so a call after its destruction shows
// in the log, not only under a memory checker.
struct Receiver : Component {
    void On(int v) { gLog.push_back("receiver:" + std::to_string(v)); }
};

// The receiver never unsubscribes, so the bus itself has to notice that the component is gone,
// leave it out and go on to the next handler.
TEST_F(EventBusTest, DestroyedReceiverIsNotCalled) {
    Engine engine;
    GameObject& obj = engine.scene().CreateGameObject("bot");
    Receiver& r = obj.AddComponent<Receiver>();
    Listener after{"after"};
    auto& bus = IntBus::Instance();
    bus.Subscribe(TestEvent::First, {&r, &Receiver::On});
    bus.Subscribe(TestEvent::First, {&after, &Listener::OnInt});
    bus.Raise(TestEvent::First, 1);
    engine.scene().Destroy(&obj);
    // Gives the engine a frame to carry out the destruction before the event is raised again.
    engine.RunFrames(1);
    bus.Raise(TestEvent::First, 2);
    // The handlers after the destroyed one still run.
    EXPECT_EQ(gLog, (std::vector<std::string>{"receiver:1", "after:1", "after:2"}));
}

TEST(GameEventTest, RaiseWalksListenersFromLastToFirstAndSkipsEmptyResponses) {
    GameEvent event;  // an asset: outlives the scene
    // Declared after the event, so it is destroyed first and its listeners can still reach the
    // event while they go.
    Engine engine;
    std::vector<std::string> order;
    auto make = [&](const char* name, bool withResponse) -> GameEventListener& {
        auto& l = engine.scene().CreateGameObject(name).AddComponent<GameEventListener>();
        // Enabling is what registers a listener with its event, so it is held disabled until
        // gameEvent and the response are set.
        l.SetEnabled(false);
        l.gameEvent = &event;
        if (withResponse) {
            l.response = [&order, name] { order.push_back(name); };
        }
        l.SetEnabled(true);
        return l;
    };
    make("A", true);
    make("B", false);
    auto& c = make("C", true);
    EXPECT_EQ(event.listeners().size(), 3u);
    event.Raise();
    // B is registered, as the count of 3 shows, but has no response and so adds nothing to the
    // order.
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A"}));
    // A listener that unregisters itself while called does not disturb the walk.
    c.response = [&] {
        order.push_back("C-off");
        c.SetEnabled(false);
    };
    order.clear();
    event.Raise();
    // The walk goes from the end, so C taking itself out does not shift the listeners still to
    // come, and A is neither skipped nor called twice.
    EXPECT_EQ(order, (std::vector<std::string>{"C-off", "A"}));
    EXPECT_EQ(event.listeners().size(), 2u);
}

}  // namespace
}  // namespace kivo
