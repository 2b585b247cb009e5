#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "services/AdsController.h"

namespace kivo::testing {

// The game manager's object with a level system, which a test fills with an
// ads holder, its units and the ads controller; Launch starts it at a level.
class AdsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
    }
    void TearDown() override {
        engine.reset();
        SystemTracker::ClearAll();
    }
    // A fresh start for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
        engine = std::make_unique<Engine>();
        outcomes.clear();
    }

    // Builds the object, lets `fill` add the ads components, and runs the
    // first frame at `level`. Returns the controller `fill` added.
    AdsController& Launch(int level, const std::function<void(GameObject&)>& fill) {
        Scene& scene = engine->scene();
        {
            Scene::ConstructionScope scope(scene);
            GameObject& object = scene.CreateGameObject("GameManager");
            GameManager& manager = object.AddComponent<GameManager>();
            LevelSystem& levels = object.AddComponent<LevelSystem>();
            manager.levelSystem = &levels;
            fill(object);
            ads = object.GetComponent<AdsController>();
        }
        GameManager::Instance()->levelSystem->SetCurrentLevel(level);
        engine->RunFrames(1);
        return *ads;
    }
    void RunFor(float seconds) {
        double end = Time::timeAsDouble() + seconds;
        while (Time::timeAsDouble() < end - 1e-6) {
            engine->Frame(Engine::kHeadlessFrameTime);
        }
    }

    // Which rewarded callback ran.
    std::vector<std::string> outcomes;
    AdsController::Callback Completed() {
        return [this] { outcomes.push_back("completed"); };
    }
    AdsController::Callback Skipped() {
        return [this] { outcomes.push_back("skipped"); };
    }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    AdsController* ads = nullptr;
};

}  // namespace kivo::testing
