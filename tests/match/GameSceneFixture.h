#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "characters/Character.h"
#include "core/ILevelGenerator.h"
#include "core/LocalizationManager.h"
#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "match/RunCounters.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "scene/GameSceneBuilder.h"

namespace kivo::testing {

// A course of fixed length that remembers the levels it was built for.
struct FixedLengthLevelGenerator : Component, ILevelGenerator {
    float length = 100;
    std::vector<int> levels;
    float GenerateCourse(int level) override {
        levels.push_back(level);
        return length;
    }
};

// The game scene, as the application runs it, over in-memory preferences and
// a pinned clock. Each Launch is a start of the application: a fresh engine
// over the same preferences.
class GameSceneTest : public ::testing::Test {
  protected:
    static constexpr int64_t kNow = 1'700'000'000;

    void SetUp() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
        Clock::SetNowForTests(kNow);
        Random::InitState(7);
        ResetRunCounters();
        options.tuningFile = DefaultTuningFile();
        options.addLevelGenerator = [](GameObject& o) {
            o.AddComponent<FixedLengthLevelGenerator>();
        };
    }
    void TearDown() override {
        Shutdown();
        SystemTracker::ClearAll();
        input::Reset();
        Clock::ClearNowForTests();
        Preferences::OpenInMemory();
    }

    // Builds the game scene in a new engine and runs its first frame.
    void Launch() {
        Shutdown();
        engine_ = std::make_unique<Engine>();
        RegisterGameScene(*engine_, options);
        // As the start-up scene leaves it: the table of texts loaded.
        engine_->scene()
            .CreateGameObject("Localization")
            .AddComponent<LocalizationManager>()
            .LoadLocalizedText(LocalizationManager::kFileName);
        engine_->LoadScene("Game");
        engine_->RunFrames(1);
    }
    // Ends the application: the scene and its game manager are destroyed.
    void Shutdown() { engine_.reset(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    GameManager& manager() { return *GameManager::Instance(); }
    Character& player() { return *manager().PlayerCharacter(); }
    FixedLengthLevelGenerator& generator() {
        return *manager().GetComponent<FixedLengthLevelGenerator>();
    }
    GameObject& Find(const char* name) {
        for (GameObject* root : scene().RootObjects()) {
            if (root->name == name) {
                return *root;
            }
            if (Transform* t = root->transform().FindDeep(name)) {
                return t->gameObject();
            }
        }
        throw std::runtime_error(std::string("no object ") + name);
    }
    // Runs frames until `seconds` of game time have passed.
    void RunFor(float seconds) {
        double end = Time::timeAsDouble() + seconds;
        while (Time::timeAsDouble() < end - 1e-6) {
            engine_->Frame(Engine::kHeadlessFrameTime);
        }
    }

    GameSceneOptions options;

  private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace kivo::testing
