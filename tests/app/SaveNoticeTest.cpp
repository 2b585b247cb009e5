/*
 * Checks the on-screen notice against a real preferences store: one test blocks writes with a
 * second SQLite connection, the other gives the store a path it cannot open. Both add the notice
 * to an engine's scene and run one frame after each change of the store's state before they look
 * at the strip. Preferences and SystemTracker are reached through static calls, so the tests clear
 * the tracker at both ends.
 */
#include "app/SaveNotice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/SystemTracker.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace kivo::app {
namespace {

using kivo::testing::TempFolder;

// The notice shows while a write waits for the locked file, takes no
// touches, and goes once the waiting values are written.
TEST(SaveNoticeTest, ShowsWhileProgressCannotBeSavedAndBlocksNothing) {
    SystemTracker::ClearAll();
    TempFolder data;
    ASSERT_TRUE(Preferences::Open(data.path()));
    Engine engine;
    SaveNotice* notice = nullptr;
    {
        Scene::ConstructionScope scope(engine.scene());
        notice = &AddSaveNotice(engine.scene());
    }
    engine.RunFrames(1);
    ASSERT_TRUE(notice->strip);
    EXPECT_FALSE(notice->strip->activeInHierarchy());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / PreferencesStore::kFileName).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the store's
    // own write finds the database locked until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Preferences::SetInt("CoinsCount", 40);
    engine.RunFrames(1);
    EXPECT_TRUE(notice->strip->activeInHierarchy());
    EXPECT_TRUE(notice->label->text.starts_with("Progress cannot be saved: database is locked"))
        << notice->label->text;
    for (ui::Graphic* g : ui::GraphicsInDrawOrder(engine.scene())) {
        EXPECT_FALSE(g->raycastTarget) << g->gameObject().name;
    }

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock released the checkpoint can write the waiting 40; the strip follows on the
    // next frame.
    EXPECT_TRUE(Preferences::Checkpoint());
    engine.RunFrames(1);
    EXPECT_FALSE(notice->strip->activeInHierarchy());
    EXPECT_EQ(Preferences::GetInt("CoinsCount", 0), 40);
    EXPECT_TRUE(Preferences::Close());
    SystemTracker::ClearAll();
}

TEST(SaveNoticeTest, AStoreThatCannotBeOpenedIsShown) {
    SystemTracker::ClearAll();
    TempFolder data;
    // A plain file stands where the data folder should be, so prefs.db cannot be created beneath
    // it.
    kivo::testing::WriteFile(data / "file", "x");
    EXPECT_FALSE(Preferences::Open(data / "file"));
    Engine engine;
    SaveNotice* notice = nullptr;
    {
        Scene::ConstructionScope scope(engine.scene());
        notice = &AddSaveNotice(engine.scene());
    }
    engine.RunFrames(1);
    EXPECT_TRUE(notice->strip->activeInHierarchy());
    EXPECT_NE(notice->label->text.find((data / "file/prefs.db").string()), std::string::npos)
        << notice->label->text;
    Preferences::OpenInMemory();
    engine.RunFrames(1);
    EXPECT_FALSE(notice->strip->activeInHierarchy());
    SystemTracker::ClearAll();
}

}  // namespace
}  // namespace kivo::app
