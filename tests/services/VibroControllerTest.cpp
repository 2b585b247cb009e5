/*
 * Checks, in the full game scene, that the vibration setting is read from the preferences at
 * launch, that the static helper reaches the game manager's controller, and that a block lasts as
 * long as it is set to.
 */
#include "services/VibroController.h"

#include <gtest/gtest.h>

#include "match/GameSceneFixture.h"
#include "services/VibroControllerHelper.h"

namespace kivo::testing {
namespace {

using VibroControllerTest = GameSceneTest;

TEST_F(VibroControllerTest, TheStoredSettingIsReadBeforeTheFirstFrame) {
    Launch();
    EXPECT_TRUE(manager().GetVibroController()->isEnabled);
    // The setting is read at launch, so the stored 0 needs a new scene to take effect.
    Shutdown();
    Preferences::SetInt("IsVibroEnabled", 0);
    Launch();
    EXPECT_FALSE(manager().GetVibroController()->isEnabled);
}

TEST_F(VibroControllerTest, TheHelperReachesTheGameManagersController) {
    Launch();
    VibroControllerHelper::SetVibroEnabled(false);
    EXPECT_FALSE(manager().GetVibroController()->isEnabled);
    VibroControllerHelper::PlayLong();
    VibroControllerHelper::PlayShort();
    Shutdown();
    // Without a game manager the calls do nothing.
    VibroControllerHelper::PlayShort();
    VibroControllerHelper::SetVibroEnabled(true);
}

TEST_F(VibroControllerTest, TheBlockRoutineHoldsTheBlockForItsDuration) {
    Launch();
    VibroController& vibro = *manager().GetVibroController();
    vibro.StartCoroutine(vibro.Block(vibro.settings.blockDurationInSeconds));
    // Already set before a frame has run: starting the routine carries it up to its first wait.
    EXPECT_TRUE(vibro.isBlocked);
    // The two steps bracket the duration, still blocked at 0.1 s and free at 0.2 s, so a setting
    // outside that range needs other steps here.
    RunFor(0.1f);
    EXPECT_TRUE(vibro.isBlocked);
    RunFor(0.1f);
    EXPECT_FALSE(vibro.isBlocked);
}

}  // namespace
}  // namespace kivo::testing
