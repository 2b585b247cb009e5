/*
 * Checks the name tags over the racers: which text and arrow each one carries, that it faces the
 * camera, and where it is placed on the screen. Each test starts from a launched game scene, moves
 * it on by frames or by screen states, and then asks the layout for the tags it would place at
 * that moment. Placements are compared with other rectangles in one shared picture of 1080 by
 * 2340, so camera coordinates are scaled to that size first. Several checks count what they have
 * looked at, so that a loop over nothing cannot pass.
 */
#include "screens/PlayerInfo.h"

#include <gtest/gtest.h>

#include <set>

#include "characters/AIController.h"
#include "match/GameSceneFixture.h"
#include "match/NicknamesManager.h"
#include "match/RaceHud.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/NameTag.h"
#include "platform/render/NameTagLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "screens/GameControlTipsView.h"
#include "screens/MainScreen.h"
#include "screens/UIController.h"

namespace kivo::testing {
namespace {

class PlayerInfoTest : public GameSceneTest {
  protected:
    // The options and the screen size are set before Launch, so the scene starts with them.
    void SetUp() override {
        GameSceneTest::SetUp();
        // The counter is static and would carry over from an earlier test in the same process; the
        // first test compares it with the number of bots.
        NicknamesManager::currentNick = 0;
        // The shipped courses, whose spawners bring bots.
        options.addLevelGenerator = nullptr;
        options.course = LoadCourse();
        input::SetScreenSize(kWidth, kHeight);
        Launch();
        engine().RunFrames(3);
    }
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 2340;

    // Both sprites must be set as well as different. If they were equal, the arrow checks on bots
    // and player could not tell one kind of tag from the other.
    bool info_arrows_differ() {
        const PlayerInfo& info = *player().GetComponent<PlayerInfo>();
        return info.playerArrowSprite && info.botArrowSprite &&
               !(info.playerArrowSprite == info.botArrowSprite);
    }
    // Computed on demand from the scene and the main camera as they are now, so run the frames
    // that should take effect before calling it.
    std::vector<NameTagPlacement> Layout() {
        return LayOutNameTags(scene(), *Camera::main(), kWidth, kHeight,
                              *ui::Font::Default(ui::FontStyle::Bold));
    }
    // The main screen moved on to the countdown: the racers are in view.
    void ToCountDown() {
        MainScreen& main = *scene().FindObjectOfType<MainScreen>(true);
        // The states are set by hand and in this order, without waiting for matchmaking to end by
        // itself.
        main.ChangeState(MainScreen::State::MatchmakingInProgress);
        main.ChangeState(MainScreen::State::CountDown);
        RunFor(1);
    }
};

TEST_F(PlayerInfoTest, BotsShowNamesFromTheListAndThePlayerItsStoredName) {
    const NicknamesManager* names = manager().GetComponent<NicknamesManager>();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->nicknames.size(), 200u);
    // As a set, the list gives a count of 1 for a known name and 0 for an unknown one, even if the
    // list repeats a name.
    const std::set<std::string> list(names->nicknames.begin(), names->nicknames.end());
    int bots = 0;
    std::set<std::string> shown;
    for (PlayerInfo* info : scene().FindObjectsOfType<PlayerInfo>()) {
        NameTag* tag = info->playerName.get();
        ASSERT_NE(tag, nullptr);
        if (info->GetComponent<AIController>()) {
            ++bots;
            EXPECT_EQ(list.count(tag->text), 1u) << tag->text;
            EXPECT_EQ(tag->arrow, info->botArrowSprite);
            shown.insert(tag->text);
        } else {
            // A racer without an AIController has to be the player itself, so a second one of that
            // kind fails here.
            EXPECT_EQ(info->GetComponent<Character>(), &player());
            EXPECT_EQ(tag->text, "Player");  // the default name stored at the first launch
            EXPECT_EQ(tag->arrow, info->playerArrowSprite);
        }
    }
    // With no bots the name checks would be skipped and the comparison of 0 with 0 below would
    // pass.
    ASSERT_GT(bots, 0);
    EXPECT_TRUE(info_arrows_differ());
    EXPECT_EQ(static_cast<int>(shown.size()), bots);  // no name twice
    // One step per bot from the 0 set in SetUp. With 7 bots it must read 7; an 8 would mean the
    // player used up a name too.
    EXPECT_EQ(NicknamesManager::currentNick, bots);
}

TEST_F(PlayerInfoTest, TheTagTurnsToTheCameraWhenDrawn) {
    PlayerInfo* info = player().GetComponent<PlayerInfo>();
    ASSERT_NE(info, nullptr);
    // Set before the frame runs, because the turn under test belongs to a scene that is drawn.
    engine().scene().SetDrawn(true);
    engine().RunFrames(1);
    const Transform& tag = info->rootUiObject->transform();
    const Vector3 toCamera =
        glm::normalize(manager().Cam()->transform().position() - tag.position());
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // about 2.6 degrees. A tag with its back to the camera would give about -1.
    EXPECT_GT(glm::dot(tag.forward(), toCamera), 0.999f);
}

TEST_F(PlayerInfoTest, TagsAreHiddenWhileAScreenCoversTheRace) {
    // Waiting: the name field and play button are over the racers.
    EXPECT_TRUE(Layout().empty());
    MainScreen& main = *scene().FindObjectOfType<MainScreen>(true);
    main.ChangeState(MainScreen::State::MatchmakingInProgress);
    engine().RunFrames(1);
    EXPECT_TRUE(Layout().empty());
    ToCountDown();
    // Shows that the empty layouts above came from the covering screens and not from a layout that
    // finds no tags at all.
    EXPECT_FALSE(Layout().empty());
    // The store over the start grid.
    UIController& ui = *scene().FindObjectOfType<UIController>(true);
    ui.ShowStoreScreen();
    engine().RunFrames(1);
    EXPECT_TRUE(Layout().empty());
    ui.CloseStoreScreen();
    engine().RunFrames(1);
    EXPECT_FALSE(Layout().empty());
}

// The start grid through the race camera: every racer in view keeps its tag,
// no two tags touch, each stays inside the picture and reads at arm's
// length, and the player's tag stands over the player.
TEST_F(PlayerInfoTest, TagsOfTheStartGridNeitherOverlapNorLeaveThePicture) {
    for (int level : {1, 4, 6, 11}) {
        SCOPED_TRACE(level);
        // Level 1 uses the scene SetUp has launched; the others store their level first and launch
        // again to start on it.
        if (level > 1) {
            Preferences::SetInt("CurrentLevel", level);
            Launch();
            engine().RunFrames(3);
        }
        ToCountDown();
        const std::vector<NameTagPlacement> tags = Layout();
        // Every racer standing in the picture has its tag.
        int inView = 0;
        for (NameTag* tag : scene().FindObjectsOfType<NameTag>()) {
            const Vector3 p = Camera::main()->WorldToScreenPoint(tag->anchor());
            // The camera's pixel size need not be that of the picture. With a camera 540 pixels
            // wide, x = 270 becomes 270 * 1080 / 540 = 540.
            const float x = p.x * kWidth / static_cast<float>(Camera::main()->pixelWidth());
            const float y = p.y * kHeight / static_cast<float>(Camera::main()->pixelHeight());
            // Counts a racer whose anchor is in front of the camera, nearer than the tag's own
            // maxDistance and inside the picture, borders included.
            inView +=
                p.z > 0 && p.z < tag->maxDistance && x >= 0 && x <= kWidth && y >= 0 && y <= kHeight
                    ? 1
                    : 0;
        }
        // The overlap check needs at least two racers to have a pair to compare.
        ASSERT_GE(inView, 2);
        // More tags than counted anchors are accepted, fewer are not.
        EXPECT_GE(static_cast<int>(tags.size()), inView);
        const NameTag* own = player().GetComponent<PlayerInfo>()->playerName.get();
        bool ownShown = false;
        for (size_t i = 0; i < tags.size(); ++i) {
            const ui::Rect& a = tags[i].pill;
            SCOPED_TRACE(tags[i].tag->text);
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, kWidth);
            // The limit is 2340 * 0.02 * 0.75 = 35.1 pixels.
            EXPECT_LE(a.y + a.height, kHeight);
            // About 3 mm of text on a phone 15 cm tall.
            EXPECT_GE(tags[i].textSize, kHeight * 0.02f * 0.75f);
            // Starting at i + 1 compares each pair once and never a tag with itself.
            for (size_t j = i + 1; j < tags.size(); ++j) {
                const ui::Rect o = a.Intersect(tags[j].pill);
                // Only the shared area counts, so pills that meet along an edge pass.
                EXPECT_EQ(o.width * o.height, 0.0f) << "and " << tags[j].tag->text;
            }
            if (tags[i].tag == own) {
                ownShown = true;
                const Vector3 feet =
                    Camera::main()->WorldToScreenPoint(player().transform().position());
                // The tag may be moved sideways by up to its own width: a pill 200 wide centred at
                // 500 fits feet anywhere from 300 to 700.
                EXPECT_NEAR(a.center().x, feet.x * kWidth / Camera::main()->pixelWidth(), a.width);
                EXPECT_GT(tags[i].arrow.width, 0);
            }
        }
        // Without this, a missing player's tag would pass, as the checks on it would be skipped.
        EXPECT_TRUE(ownShown);
    }
}

// No tag is drawn over the control tips' card at the start, nor, once the
// player dies mid-race and the field runs on up the picture behind the
// respawn panel, over the panel or the badges.
TEST_F(PlayerInfoTest, TagsKeepOutOfTheTipsTheBadgesAndTheRespawnPanel) {
    ToCountDown();
    MainScreen& main = *scene().FindObjectOfType<MainScreen>(true);
    // At most 600 frames, so a countdown that does not end fails the assertion below instead of
    // looping forever.
    for (int frame = 0; frame < 60 * 10 && main.state() != MainScreen::State::GameStarted;
         ++frame) {
        engine().RunFrames(1);
    }
    ASSERT_EQ(main.state(), MainScreen::State::GameStarted);
    // Resolved for the same picture size that Layout uses, which makes the two kinds of rectangle
    // comparable.
    const auto rectOf = [](GameObject& o) {
        return ui::RectOf(o).Placement({kWidth, kHeight}).rect;
    };
    // An overlap needs both width and height, so rectangles that only touch do not meet.
    const auto meets = [](const ui::Rect& a, const ui::Rect& b) {
        const ui::Rect o = a.Intersect(b);
        return o.width > 0 && o.height > 0;
    };
    // A set, so a crossing that lasts for many frames is reported once.
    std::set<std::string> crossings;
    // The first seconds: the control tips' card is over the course ahead.
    GameObject& tips = scene()
                           .FindObjectOfType<GameControlTipsView>(true)
                           ->transform()
                           .Find("Panel")
                           ->gameObject();
    int tipsFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        engine().RunFrames(1);
        if (!tips.activeInHierarchy()) {
            continue;
        }
        ++tipsFrames;
        for (const NameTagPlacement& t : Layout()) {
            if (meets(t.pill, rectOf(tips))) {
                crossings.insert(t.tag->text + " over the tips");
            }
        }
    }
    // The card must have been up for more than 30 of the 120 frames, or the loop above has checked
    // too little.
    EXPECT_GT(tipsFrames, 30);
    RaceHud& hud = *scene().FindObjectOfType<RaceHud>(true);
    std::vector<GameObject*> kept;
    for (const Ref<GameObject>& badge : hud.badges) {
        kept.push_back(badge.get());
    }
    kept.push_back(hud.respawnPanel.get());
    player().Die(DeathType::Fall);
    int deadFrames = 0, runnersBehindPanel = 0, tagsShown = 0;
    // Ends when the player is active again, or after 480 frames if that does not happen.
    for (int frame = 0; frame < 60 * 8 && !player().IsActive(); ++frame) {
        engine().RunFrames(1);
        if (!hud.respawnPanel->activeInHierarchy()) {
            continue;
        }
        ++deadFrames;
        const ui::Rect panel = rectOf(*hud.respawnPanel);
        for (NameTag* tag : scene().FindObjectsOfType<NameTag>()) {
            const Vector3 p = Camera::main()->WorldToScreenPoint(tag->anchor());
            const Vector2 at{p.x * kWidth / static_cast<float>(Camera::main()->pixelWidth()),
                             p.y * kHeight / static_cast<float>(Camera::main()->pixelHeight())};
            // The anchor is a point, and meets needs an area, so a square of 2 by 2 pixels stands
            // for it: an anchor at (500, 900) covers 499 to 501 and 899 to 901. The true or false
            // result is added as 1 or 0.
            runnersBehindPanel +=
                tag->isActiveAndEnabled() && p.z > 0 && meets({at.x - 1, at.y - 1, 2, 2}, panel);
        }
        const std::vector<NameTagPlacement> tags = Layout();
        tagsShown += static_cast<int>(tags.size());
        for (const NameTagPlacement& t : tags) {
            for (GameObject* o : kept) {
                if (!o->activeInHierarchy()) {
                    continue;
                }
                const ui::Rect r = rectOf(*o);
                if (meets(t.pill, r)) {
                    crossings.insert(t.tag->text + " over " + o->name);
                }
                // The arrow has a rectangle of its own, and a width of 0 means there is none to
                // check.
                if (t.arrow.width > 0 && meets(t.arrow, r)) {
                    crossings.insert(t.tag->text + "'s arrow over " + o->name);
                }
            }
        }
    }
    // The message is built only when the check fails, so begin() is not dereferenced on an empty
    // set.
    EXPECT_TRUE(crossings.empty())
        << *crossings.begin() << " and " << crossings.size() - 1 << " more";
    // The panel has to be up for more than 180 frames for the checks above to count.
    EXPECT_GT(deadFrames, 60 * 3);
    // The field did pass behind the panel, and tags were shown around it.
    EXPECT_GT(runnersBehindPanel, 0);
    EXPECT_GT(tagsShown, 0);
}

}  // namespace
}  // namespace kivo::testing
