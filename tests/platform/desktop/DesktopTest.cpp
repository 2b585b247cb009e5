/*
 * Runs two scenes through a real Desktop loop to check that a frame is shown before the scene it
 * asked for is built. The first scene's component requests the second, whose builder looks for the
 * first-frame log record and then queues SDL_QUIT so that Run returns.
 */
#include "platform/desktop/Desktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "support/PrivateDisplay.h"

namespace kivo {
namespace {

// Asks for the next scene in its first frame, as the start-up screen does.
class LoadsNextScene : public Component {
  public:
    void Update() override {
        // Update may run again before the new scene takes over; the flag keeps it to one request.
        if (!asked_) {
            asked_ = true;
            Engine::current()->LoadScene("Next");
        }
    }

  private:
    bool asked_ = false;
};

class DesktopTest : public testing::PrivateDisplayTest {};

TEST_F(DesktopTest, AFrameIsOnScreenBeforeTheSceneItAskedForIsBuilt) {
    Engine engine;
    Desktop desktop(engine);
    std::string error;
    ASSERT_TRUE(desktop.Open(WindowOptions::ContextOnly(), &error)) << error;
    // Has to start before Run, or the first-frame record would be missed.
    LogCapture log;
    bool shownBeforeBuilt = false;
    int built = 0;
    engine.RegisterScene("First", [](Scene& scene) {
        scene.CreateGameObject("Loader").AddComponent<LoadsNextScene>();
    });
    engine.RegisterScene("Next", [&](Scene&) {
        ++built;
        shownBeforeBuilt = log.Contains(LogLevel::Info, "First frame");
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    engine.LoadScene("First");
    desktop.Run();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(shownBeforeBuilt);
}

}  // namespace
}  // namespace kivo
