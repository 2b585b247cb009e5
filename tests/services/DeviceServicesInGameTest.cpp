/*
 * Launches the whole game scene and checks that the ads, the analytics and the reminders start
 * with it, and that a second launch carries on from the first instead of starting over. The test
 * reads the results from the in-memory state of the simulated device services.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match/GameSceneFixture.h"
#include "platform/devices/AdMediation.h"
#include "platform/devices/Analytics.h"
#include "platform/devices/LocalNotifications.h"
#include "services/AdsController.h"
#include "services/MediationAdsHolder.h"

namespace kivo::testing {
namespace {

// The device services as the game scene wires them, over the shipped tuning.
class DeviceServicesInGameTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        AnalyticsLog::Close();
        // The script is stored in the options before the test calls Launch.
        options.scriptAds = [](AdMediationSettings& ads) { ads.fillRate = 1; };
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        AnalyticsLog::Close();
        // The mediation settings are shared by the whole process, so the defaults are put back for
        // the tests that follow.
        AdMediation::Configure({});
    }
    // The event SDK's reports.
    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> events;
        for (const std::string& line : AnalyticsLog::MemoryLines()) {
            auto j = nlohmann::json::parse(line);
            if (j["sdk"] == "events") {
                events.push_back(j);
            }
        }
        return events;
    }
};

TEST_F(DeviceServicesInGameTest, TheGameSceneStartsTheAdsAnalyticsAndReminders) {
    Launch();
    AdsController* ads = manager().GetAds();
    // The checks below dereference this pointer, so the test has to stop here if it is null.
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->isActive());
    EXPECT_NE(ads->bannerAds(), nullptr);
    EXPECT_NE(ads->interstitialAds(), nullptr);
    EXPECT_NE(ads->rewardedAds(), nullptr);
    EXPECT_TRUE(AdMediation::initialised()) << "the shipped application key is valid";
    std::vector<std::string> names;
    for (const auto& e : Events()) {
        names.push_back(e["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"game_start", "main_menu"}));
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 3u);

    RunFor(2);  // past the load latency
    EXPECT_TRUE(AdMediation::banner().visible) << "the scene's tuning enables the banner";
    EXPECT_TRUE(ads->CanShowRewardedVideo());

    // A second start of the application: a new session, no new reminders.
    Launch();
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 3u);
    // The log is not emptied between the launches, so the second start adds its two events to the
    // first two and its game_start is at index 2. The count of 2 shows that the preferences were
    // kept as well.
    ASSERT_EQ(Events().size(), 4u);
    EXPECT_EQ(Events()[2]["name"], "game_start");
    EXPECT_EQ(Events()[2]["parameters"]["count"], 2);
}

}  // namespace
}  // namespace kivo::testing
