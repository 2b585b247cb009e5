/*
 * Pins down the order in which components are woken, enabled, started, updated, disabled and
 * destroyed, and how scene, hierarchy and transforms behave around it. Most tests build objects in
 * a fresh engine's scene, run frames and compare the calls that recording components append to one
 * shared list. Waking happens while objects are made or shown; starting, updating and most
 * destruction need a frame, so the number of frames a test runs is part of what it checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

// Shared by every recording component, so the order of its entries is the order of calls across
// objects. The fixture empties it before each test.
std::vector<std::string> gCalls;

struct Recorder : Component {
    explicit Recorder(std::string name) : tag(std::move(name)) {}
    std::string tag;
    Recorder* sibling = nullptr;
    void Awake() override { gCalls.push_back(tag + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
    void Start() override { gCalls.push_back(tag + ".Start"); }
    void FixedUpdate() override { gCalls.push_back(tag + ".FixedUpdate"); }
    void Update() override { gCalls.push_back(tag + ".Update"); }
    void LateUpdate() override { gCalls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
};

// Looks for its sibling during Awake, the earliest moment a component can, to show whether the
// sibling already exists by then.
struct Lookup : Component {
    Recorder* found = nullptr;
    void Awake() override { found = GetComponent<Recorder>(); }
};

// Deliberately not a Component, so finding it means going from a component to an unrelated base
// class.
struct INamed {
    virtual ~INamed() = default;
    virtual std::string Name() const = 0;
};
struct Named : Component, INamed {
    std::string Name() const override { return "named"; }
};

struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
};
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { gCalls.clear(); }
    Engine engine;
    Scene& scene = engine.scene();
};

// Gives the first place of the call in the list, or SIZE_MAX if it was never made, which the tests
// use to check for absence.
size_t IndexOf(const std::string& call) {
    for (size_t i = 0; i < gCalls.size(); ++i) {
        if (gCalls[i] == call) {
            return i;
        }
    }
    return SIZE_MAX;
}

TEST_F(LifecycleTest, TemplateCopyIsBuiltBeforeAwakeAndStartsBeforeFirstUpdate) {
    ObjectTemplate tpl{"Runner", [](GameObject& root) {
                           root.AddComponent<Lookup>();
                           root.AddComponent<Recorder>("a");
                           root.CreateChild("Hips").AddComponent<Recorder>("b");
                       }};
    // The template's function builds the whole copy before anything in it wakes.
    GameObject& copy = scene.Instantiate(tpl, Vector3(1, 2, 3), math::Identity());
    EXPECT_EQ(copy.name, "Runner");
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
    // The sibling added after Lookup was found in Lookup's Awake.
    EXPECT_NE(copy.GetComponent<Lookup>()->found, nullptr);
    // All parts of the copy wake before the first is enabled, so an OnEnable can rely on every
    // Awake. No Start appears, since no frame has run.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));

    gCalls.clear();
    // A frame lasts 1/60 s, about 0.0167, which is less than the 0.02 s physics step. Two frames
    // make 0.033 and let one step through.
    engine.RunFrames(2);  // the second frame holds the first physics step
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.Start"), 1);
    EXPECT_LT(IndexOf("a.Start"), IndexOf("a.Update"));
    EXPECT_LT(IndexOf("b.Start"), IndexOf("b.FixedUpdate"));
    EXPECT_LT(IndexOf("a.Update"), IndexOf("a.LateUpdate"));
}

// Makes a copy of its template as it wakes, inside the wake of its own copy.
struct Spawner : Component {
    const ObjectTemplate* inner = nullptr;
    void Awake() override {
        gCalls.push_back("spawner.Awake");
        scene().Instantiate(*inner);
    }
};

TEST_F(LifecycleTest, ACopyMadeWhileAnotherWakesIsWokenInsideThatWakeEachTime) {
    ObjectTemplate inner{"Inner", [](GameObject& root) {
                             root.AddComponent<Recorder>("c");
                             root.CreateChild("Hidden").SetActive(false);
                             root.CreateChild("D").AddComponent<Recorder>("d");
                         }};
    ObjectTemplate outer{"Outer", [&inner](GameObject& root) {
                             root.AddComponent<Recorder>("a");
                             // The pointer is set after the component is added but still in time,
                             // because no Awake runs until this function has returned.
                             root.AddComponent<Spawner>().inner = &inner;
                             root.AddComponent<Recorder>("b");
                         }};
    // The inner copy goes through its own Awake and OnEnable calls completely before the outer
    // wake carries on with b. The outer OnEnable calls still come after all outer Awakes.
    const std::vector<std::string> expected{"a.Awake", "spawner.Awake", "c.Awake",
                                            "d.Awake", "c.OnEnable",    "d.OnEnable",
                                            "b.Awake", "a.OnEnable",    "b.OnEnable"};
    // Course after course, with the wake's buffers kept in between.
    for (int course = 0; course < 3; ++course) {
        gCalls.clear();
        GameObject& copy = scene.Instantiate(outer);
        EXPECT_EQ(gCalls, expected) << "course " << course;
        scene.Destroy(&copy);
        // Carries out the destruction. Whatever this frame records is wiped at the top of the next
        // round.
        engine.RunFrames(1);
    }
}

TEST_F(LifecycleTest, HidingCallsOnDisableOnChildrenAndStopsTheirUpdates) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = root.CreateChild("child");
    child.AddComponent<Recorder>("c");
    engine.RunFrames(1);
    gCalls.clear();
    root.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // activeSelf is the object's own switch and is left alone; activeInHierarchy also takes the
    // parents into account. That is how the child comes back by itself when the root is shown
    // again.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
    engine.RunFrames(3);
    // Still only the OnDisable: three frames went by without an Update of the hidden child.
    EXPECT_EQ(gCalls.size(), 1u);
    root.SetActive(true);
    EXPECT_EQ(gCalls.back(), "c.OnEnable");
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationAndDisabledComponentStartsWhenEnabled) {
    GameObject& obj = scene.CreateGameObject("obj");
    obj.SetActive(false);
    auto& r = obj.AddComponent<Recorder>("r");
    // Adding a component to a hidden object does not wake it.
    EXPECT_TRUE(gCalls.empty());
    r.SetEnabled(false);
    obj.SetActive(true);
    // Showing the object wakes even a disabled component, but OnEnable and Start are kept back
    // until it is enabled.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake"}));
    engine.RunFrames(2);
    EXPECT_EQ(gCalls.size(), 1u);
    r.SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_EQ(gCalls[1], "r.OnEnable");
    EXPECT_EQ(gCalls[2], "r.Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakReferencesEmpty) {
    GameObject& obj = scene.CreateGameObject("obj");
    auto& r = obj.AddComponent<Recorder>("r");
    obj.CreateChild("child").AddComponent<Recorder>("k");
    // A Ref does not keep its object alive; it turns false once the object is gone.
    Ref<GameObject> objRef(&obj);
    Ref<Recorder> compRef(&r);
    engine.RunFrames(1);
    gCalls.clear();

    scene.Destroy(&obj);
    EXPECT_TRUE(objRef);  // still readable until the end of the frame
    EXPECT_EQ(objRef->name, "obj");
    EXPECT_TRUE(obj.pendingDestroy());
    engine.RunFrames(1);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    // The child was never destroyed by name; it went with its parent.
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_LT(IndexOf("r.OnDisable"), IndexOf("r.OnDestroy"));
    EXPECT_NE(IndexOf("k.OnDestroy"), SIZE_MAX);
}

// Counts destructor runs and not OnDestroy calls, so it tells when the memory is really given
// back. It outlives a test and has to be set to zero at the start of one.
int gFreed = 0;
struct Freed : Component {
    ~Freed() override { ++gFreed; }
};

// A destroyed object is dead at the end of its frame; its memory goes back as
// the next frame starts (a whole course's would weigh on the frame that
// destroys it), or at once when the scene unloads.
TEST_F(LifecycleTest, DestroyedObjectsAreFreedAsTheNextFrameStarts) {
    gFreed = 0;
    GameObject& course = scene.CreateGameObject("course");
    for (int i = 0; i < 500; ++i) {
        course.CreateChild("piece").AddComponent<Freed>();
    }
    engine.RunFrames(1);
    scene.Destroy(&course);
    engine.RunFrames(1);
    EXPECT_EQ(scene.objectCount(), 0u);
    // The objects no longer count as part of the scene, but their memory is still held.
    EXPECT_EQ(gFreed, 0);
    engine.RunFrames(1);
    EXPECT_EQ(gFreed, 500);

    GameObject& late = scene.CreateGameObject("late");
    late.AddComponent<Freed>();
    scene.Destroy(&late);
    engine.RunFrames(1);
    scene.Unload();
    // The late object was destroyed in the frame before and was waiting for a next one. Unloading
    // frees it without that frame, which makes 500 + 1.
    EXPECT_EQ(gFreed, 501);
}

// What a component of a destroyed hierarchy sees in its OnDisable and
// OnDestroy: the whole hierarchy still standing (parents, children, the other
// components, references to them), every part of it marked, a component no
// longer found on its object once its OnDestroy runs; every OnDisable before
// any OnDestroy, each in hierarchy order.
struct Witness : Component {
    explicit Witness(std::string name) : tag(std::move(name)) {}
    std::string tag;
    Ref<Component> other;
    // Writes down everything visible from inside a hook as one line, and leaves out the words for
    // what is missing. An example is "a.OnDisable pending under root children 1 other found".
    void See(const char* hook) {
        const Transform* parent = transform().parent();
        // The last part reads "found" only if a lookup on its own object still returns this very
        // component.
        gCalls.push_back(tag + "." + hook + (gameObject().pendingDestroy() ? " pending" : "") +
                         (parent ? " under " + parent->gameObject().name : "") + " children " +
                         std::to_string(transform().childCount()) + (other ? " other" : "") +
                         (GetComponent<Witness>() == this ? " found" : ""));
    }
    void OnDisable() override { See("OnDisable"); }
    void OnDestroy() override { See("OnDestroy"); }
};

TEST_F(LifecycleTest, ADestroyedHierarchyStandsWholeThroughItsHooks) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& a = root.CreateChild("a");
    GameObject& b = root.CreateChild("b");
    GameObject& leaf = a.CreateChild("leaf");
    auto& wr = root.AddComponent<Witness>("root");
    auto& wa = a.AddComponent<Witness>("a");
    auto& wl = leaf.AddComponent<Witness>("leaf");
    auto& wb = b.AddComponent<Witness>("b");
    // The references form a ring: root to b, b to leaf, leaf to a and a to root. Each points to a
    // different part, so tearing down any of them too early would cost some line its "other".
    wr.other = &wb;
    wa.other = &wr;
    wl.other = &wa;
    wb.other = &wl;
    Ref<Component> kept(&wl);
    engine.RunFrames(1);
    gCalls.clear();

    scene.Destroy(&root);
    engine.RunFrames(1);
    // Hierarchy order goes down before it goes across, so leaf comes before b, its parent's
    // sibling.
    const std::vector<std::string> expected = {
        "root.OnDisable pending children 2 other found",
        "a.OnDisable pending under root children 1 other found",
        "leaf.OnDisable pending under a children 0 other found",
        "b.OnDisable pending under root children 0 other found",
        "root.OnDestroy pending children 2 other",
        "a.OnDestroy pending under root children 1 other",
        "leaf.OnDestroy pending under a children 0 other",
        "b.OnDestroy pending under root children 0 other",
    };
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_FALSE(kept);
}

struct SelfDestroyer : Recorder {
    SelfDestroyer() : Recorder("d") {}
    void Awake() override {
        // Recorded first, so the list shows that Awake did run before the object asked to be
        // destroyed.
        Recorder::Awake();
        scene().Destroy(&gameObject());
    }
};

TEST_F(LifecycleTest, ObjectDestroyedInAwakeNeverStarts) {
    scene.CreateGameObject("doomed").AddComponent<SelfDestroyer>();
    engine.RunFrames(2);
    EXPECT_EQ(IndexOf("d.Start"), SIZE_MAX);
    EXPECT_EQ(IndexOf("d.Update"), SIZE_MAX);
    // An object that was woken gets its OnDestroy even though it never started.
    EXPECT_NE(IndexOf("d.OnDestroy"), SIZE_MAX);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject& obj = scene.CreateGameObject("obj");
    Ref<GameObject> ref(&obj);
    scene.Destroy(&obj, 0.5f);
    // 25 frames are about 0.417 s, short of the half second. The ten below bring it to about 0.583
    // s.
    engine.RunFrames(25);
    EXPECT_TRUE(ref);
    engine.RunFrames(10);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, LookupsFindInterfacesChildrenAndParents) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = root.CreateChild("child");
    child.AddComponent<Named>();
    GameObject& hidden = root.CreateChild("hidden");
    hidden.AddComponent<Counter>();
    hidden.SetActive(false);

    ASSERT_NE(root.GetComponentInChildren<INamed>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<INamed>()->Name(), "named");
    // GetComponent looks at the object itself and not at its children.
    EXPECT_EQ(root.GetComponent<INamed>(), nullptr);
    // Hidden children are skipped unless the argument asks for them.
    EXPECT_EQ(root.GetComponentInChildren<Counter>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Counter>(true), nullptr);
    // The Named and the Counter. The transforms are not counted as components here.
    EXPECT_EQ(root.GetComponentsInChildren<Component>(true).size(), 2u);
    child.AddComponent<Counter>();
    // The search upwards begins with the object itself, where the Counter was just added.
    EXPECT_NE(child.GetComponentInParent<Counter>(), nullptr);
    EXPECT_EQ(root.transform().Find("child"), &child.transform());
    EXPECT_EQ(scene.FindObjectOfType<INamed>()->Name(), "named");
}

struct Titled : Counter, INamed {
    std::string Name() const override { return "titled"; }
};

// The interface sits at a different place in each type; lookups of it over
// mixed objects, asked again and again, find each one's own.
TEST_F(LifecycleTest, InterfaceLookupsOverMixedTypesFindEachOnesOwn) {
    std::vector<GameObject*> objects;
    // The three kinds take turns, so neighbouring lookups always meet different types, and every
    // third one has to find nothing.
    for (int i = 0; i < 12; ++i) {
        GameObject& o = scene.CreateGameObject("o");
        if (i % 3 == 0) {
            o.AddComponent<Named>();
        } else if (i % 3 == 1) {
            o.AddComponent<Titled>();
        } else {
            o.AddComponent<Counter>();
        }
        objects.push_back(&o);
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objects.size(); ++i) {
            INamed* named = objects[i]->GetComponent<INamed>();
            if (i % 3 == 2) {
                EXPECT_EQ(named, nullptr);
                continue;
            }
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->Name(), i % 3 == 0 ? "named" : "titled");
        }
    }
}

TEST_F(LifecycleTest, ExceptionInOneComponentDoesNotStopOthers) {
    LogCapture log;
    GameObject& bad = scene.CreateGameObject("Bad");
    bad.AddComponent<Thrower>();
    // Created after Bad, so in each frame its Update comes after the one that throws.
    auto& counter = scene.CreateGameObject("Good").AddComponent<Counter>();
    engine.RunFrames(3);
    EXPECT_EQ(counter.updates, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad: Update failed: boom"));
}

TEST_F(LifecycleTest, TransformHierarchyComposesWorldPose) {
    GameObject& parent = scene.CreateGameObject("p");
    GameObject& child = parent.CreateChild("c");
    parent.transform().SetPosition({0, 0, 10});
    parent.transform().SetRotation(math::Euler(0, 90, 0));
    child.transform().SetLocalPosition({0, 0, 1});
    // The parent's quarter turn about y takes the child's local +z to world +x, so (0,0,1) becomes
    // (1,0,0). Adding the parent's position gives (1,0,10).
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, 10, 1e-5);
    EXPECT_NEAR(child.transform().forward().x, 1, 1e-5);
    // The second argument keeps the world pose. Without a parent the local position is the world
    // position, so its x is now 1.
    child.transform().SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().localPosition().x, 1, 1e-5);
    // The angles go in as degrees and come back as the same degrees after the trip through a
    // quaternion.
    Vector3 e = math::EulerAngles(math::Euler(10, 20, 30));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

// Setting the pose at once gives what setting the position and then the
// rotation gives, under a turned and scaled parent or none, and what hangs
// below follows.
TEST_F(LifecycleTest, SettingPositionAndRotationTogetherIsSettingThemInTurn) {
    for (bool parented : {true, false}) {
        Transform* placed[2] = {};
        Transform* below[2] = {};
        // Two equal hierarchies are built: number 0 is posed in one call, number 1 in two.
        for (int k = 0; k < 2; ++k) {
            GameObject& root = scene.CreateGameObject("root");
            root.transform().SetPosition({3, -1, 2});
            root.transform().SetRotation(math::Euler(10, 70, -20));
            // An uneven scale under a turned parent makes the way from world to local values
            // depend on every part of the parent's pose.
            root.transform().SetLocalScale({2, 1, 0.5f});
            GameObject& o = parented ? root.CreateChild("o") : scene.CreateGameObject("o");
            below[k] = &o.CreateChild("below").transform();
            below[k]->SetLocalPosition({0, 1, 0});
            (void)below[k]->position();  // computed before the move
            placed[k] = &o.transform();
        }
        const Vector3 p{1, 2, 3};
        const Quaternion q = math::Euler(30, -40, 15);
        placed[0]->SetPositionAndRotation(p, q);
        placed[1]->SetPosition(p);
        placed[1]->SetRotation(q);
        // Compared exactly and not within a tolerance: the two ways must agree to the last bit.
        EXPECT_EQ(placed[0]->localPosition(), placed[1]->localPosition()) << parented;
        EXPECT_EQ(placed[0]->localRotation(), placed[1]->localRotation()) << parented;
        EXPECT_EQ(below[0]->position(), below[1]->position()) << parented;
        EXPECT_EQ(below[0]->rotation(), below[1]->rotation()) << parented;
        // The world position makes a trip through the parent's scale and turn and back, so here
        // some rounding is allowed.
        EXPECT_NEAR(glm::length(placed[0]->position() - p), 0, 1e-4f) << parented;
    }
}

// A move reaches everything below it whichever world values were read since
// the last one (the marking stops at a transform already out of date), and a
// kept inverse follows the move.
TEST_F(LifecycleTest, AMoveReachesEveryDescendantWhateverWasReadBetween) {
    // Four independent reads, each done or not, give 16 combinations. With reads = 9, bits 0 and 3
    // are set, so a's position and its inverse are read.
    for (int reads = 0; reads < 16; ++reads) {
        GameObject& a = scene.CreateGameObject("a");
        GameObject& b = a.CreateChild("b");
        GameObject& c = b.CreateChild("c");
        b.transform().SetLocalPosition({0, 1, 0});
        c.transform().SetLocalPosition({0, 0, 1});
        (void)c.transform().position();
        // This first move leaves the chain out of date, and the reads below then bring parts of it
        // up to date before the second move.
        a.transform().SetPosition({5, 0, 0});
        // Bits 0-2: the world position of a, b or c is read; bit 3: a's inverse.
        Transform* chain[3] = {&a.transform(), &b.transform(), &c.transform()};
        for (int i = 0; i < 3; ++i) {
            if (reads & (1 << i)) {
                (void)chain[i]->position();
            }
        }
        if (reads & 8) {
            (void)a.transform().InverseTransformPoint({0, 0, 0});
        }
        a.transform().SetPositionAndRotation({-2, 0, 3}, math::Euler(0, 90, 0));
        // In a's space c lies at (0,1,1). The quarter turn about y makes that (1,1,0), and adding
        // (-2,0,3) gives (-1,1,3).
        EXPECT_NEAR(glm::length(c.transform().position() - Vector3(-1, 1, 3)), 0, 1e-5f) << reads;
        EXPECT_NEAR(glm::length(b.transform().position() - Vector3(-2, 1, 3)), 0, 1e-5f) << reads;
        // The inverse must belong to the new pose. One kept from before the second move would not
        // lead back to (0,1,1).
        const Vector3 back = a.transform().InverseTransformPoint(c.transform().position());
        EXPECT_NEAR(glm::length(back - Vector3(0, 1, 1)), 0, 1e-5f) << reads;
        scene.Destroy(&a);
        // Carries out the destruction directly, so the rounds need no engine frame.
        scene.ProcessDestroys();
    }
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
    // Registering only stores the function under its name; the objects it makes appear when the
    // scene is loaded.
    engine.RegisterScene(
        "Game", [](Scene& s) { s.CreateGameObject("Level").AddComponent<Recorder>("level"); });
    GameObject& keep = scene.CreateGameObject("Keeper");
    keep.AddComponent<Recorder>("keep");
    scene.DontDestroyOnLoad(keep);
    scene.CreateGameObject("Temp").AddComponent<Recorder>("temp");
    Ref<GameObject> keepRef(&keep);
    gCalls.clear();
    engine.LoadScene("Game");
    // The change is complete when LoadScene returns; no frame has to run first.
    EXPECT_EQ(scene.name(), "Game");
    EXPECT_TRUE(keepRef);
    EXPECT_NE(IndexOf("temp.OnDestroy"), SIZE_MAX);
    EXPECT_EQ(IndexOf("keep.OnDestroy"), SIZE_MAX);
    EXPECT_NE(IndexOf("level.Awake"), SIZE_MAX);
    // The kept Keeper and the new Level.
    EXPECT_EQ(scene.objectCount(), 2u);
}

// The place of the Update list among the scene's hook lists; the FixedUpdate list is number 0.
constexpr int kUpdateList = 1;

// The per-frame lists hold the components that run and no others: not those
// of hidden objects, disabled, destroyed or not yet started, nor those that
// turned out not to override the hook.
TEST_F(LifecycleTest, HookListsHoldOnlyTheComponentsThatRun) {
    GameObject& root = scene.CreateGameObject("root");
    auto& shown = root.AddComponent<Counter>();
    GameObject& child = root.CreateChild("child");
    // Held through a Ref because the last step destroys the child, and the loop must be able to
    // tell that it is gone.
    Ref<Counter> inChild(&child.AddComponent<Counter>());
    root.AddComponent<Named>();  // no per-frame hooks
    EXPECT_EQ(scene.HookListSize(kUpdateList), 0u) << "none started yet";
    // Two frames and not one, so that a physics step has run as well and the FixedUpdate list has
    // settled.
    engine.RunFrames(2);
    EXPECT_EQ(scene.HookListSize(kUpdateList), 2u);
    EXPECT_EQ(scene.HookListSize(0), 0u) << "no FixedUpdate among them";

    struct Step {
        const char* what;
        std::function<void()> change;
        size_t listed;
        int shownUpdates, childUpdates;  // after one more frame; -1: gone
    };
    // Each step builds on the one before. Both counters start at 2 from the frames above, and one
    // more frame adds 1 to whichever of them still runs, so shown goes 3, 3, 4, 5.
    const Step steps[] = {
        {"child hidden", [&] { child.SetActive(false); }, 1, 3, 2},
        {"component disabled", [&] { shown.SetEnabled(false); }, 0, 3, 2},
        {"both back", [&] { child.SetActive(true), shown.SetEnabled(true); }, 2, 4, 3},
        {"child destroyed", [&] { scene.Destroy(&child); }, 1, 5, -1},
    };
    for (const Step& step : steps) {
        step.change();
        engine.RunFrames(1);
        EXPECT_EQ(scene.HookListSize(kUpdateList), step.listed) << step.what;
        EXPECT_EQ(shown.updates, step.shownUpdates) << step.what;
        EXPECT_EQ(inChild ? inChild->updates : -1, step.childUpdates) << step.what;
    }
}

// A component type seen not to override a hook keeps its later copies out of
// that list from their start; a type that overrides it still enters.
TEST_F(LifecycleTest, ATypeSeenWithoutAHookKeepsItsNextCopiesOutOfThatList) {
    scene.CreateGameObject("first").AddComponent<Named>();
    // In this frame the type is found not to override Update.
    engine.RunFrames(1);
    EXPECT_EQ(scene.HookListSize(kUpdateList), 0u);
    scene.CreateGameObject("second").AddComponent<Named>();
    auto& counter = scene.CreateGameObject("counter").AddComponent<Counter>();
    // Starts the new components without walking any list, so the size below shows what was let in
    // and not what a walk removed afterwards.
    scene.RunStarts();
    EXPECT_EQ(scene.HookListSize(kUpdateList), 1u) << "the counter only";
    engine.RunFrames(1);
    EXPECT_EQ(counter.updates, 1);
}

// During a walk of Update, a component enabled after the running one runs in
// that walk and one before it waits for the next; one disabled stops at once.
TEST_F(LifecycleTest, ComponentsSwitchedDuringAWalkFollowTheirPlaceInIt) {
    struct Switcher : Component {
        std::function<void()> onUpdate;
        void Update() override { onUpdate(); }
    };
    auto& before = scene.CreateGameObject("before").AddComponent<Counter>();
    auto& switcher = scene.CreateGameObject("switcher").AddComponent<Switcher>();
    auto& after = scene.CreateGameObject("after").AddComponent<Counter>();
    auto& disabledLater = scene.CreateGameObject("last").AddComponent<Counter>();
    // Calling an empty std::function throws, so the switcher gets a function that does nothing for
    // the first frame.
    switcher.onUpdate = [] {};
    engine.RunFrames(1);
    before.SetEnabled(false);
    after.SetEnabled(false);
    switcher.onUpdate = [&] {
        before.SetEnabled(true);
        after.SetEnabled(true);
        disabledLater.SetEnabled(false);
        switcher.onUpdate = [] {};
    };
    engine.RunFrames(1);
    // The walk had already passed its place when it was enabled, so its count stays at 1 from the
    // first frame.
    EXPECT_EQ(before.updates, 1) << "enabled ahead of the walk: next frame";
    EXPECT_EQ(after.updates, 2) << "enabled behind the walk: this frame";
    // It was listed when the walk began, but was disabled before its turn came.
    EXPECT_EQ(disabledLater.updates, 1);
    engine.RunFrames(1);
    EXPECT_EQ(before.updates, 2);
    EXPECT_EQ(after.updates, 3);
}

struct Spinner : Counter {
    // Marked during construction, so the mark is in place before the component can start or enter
    // a list.
    Spinner() { MarkVisualOnly(); }
};

TEST_F(LifecycleTest, VisualOnlyComponentsRunOnlyWhileTheSceneIsDrawn) {
    auto& spinner = scene.CreateGameObject("gem").AddComponent<Spinner>();
    auto& counter = scene.CreateGameObject("game").AddComponent<Counter>();
    engine.RunFrames(2);
    EXPECT_EQ(spinner.updates, 0);
    EXPECT_EQ(counter.updates, 2);
    scene.SetDrawn(true);
    engine.RunFrames(2);
    // Two frames were drawn and two updates counted; the frames missed before are not made up for.
    EXPECT_EQ(spinner.updates, 2);
    scene.SetDrawn(false);
    engine.RunFrames(1);
    EXPECT_EQ(spinner.updates, 2);
    // 2 + 2 + 1 frames: the ordinary component runs whether or not the scene is drawn.
    EXPECT_EQ(counter.updates, 5);
}

TEST(EngineTimeTest, HeadlessClockAndFixedSteps) {
    Engine engine;
    struct StepCounter : Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            // During a physics step deltaTime gives the step's length and not the frame's.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    auto& c = engine.scene().CreateGameObject("c").AddComponent<StepCounter>();
    engine.RunFrames(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    // One second of frames holds 1 / 0.02 = 50 steps, so fewer steps than frames are run.
    EXPECT_EQ(c.steps, 50);
    // Outside the physics step deltaTime is the frame's length again.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
}

}  // namespace
}  // namespace kivo
