/*
 * Turns game events into analytics reports and keeps the registration date and start count in
 * local storage. Start initialises the progression SDK, reports the game start and only then
 * subscribes to the screen and level events. From there the handlers build their parameters on
 * DefaultParameters, so the reports carry the days since registration. A level's start time is
 * held in startLevelTimeStamp_ between OnLevelStarted and OnLevelCompleted, so a completion is
 * timed correctly only after its start.
 */
#include "services/AnalyticsController.h"

#include <algorithm>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"
#include "services/AnalyticsEvent.h"

namespace kivo {

namespace {

using Keys = GameDataRepository<AnalyticsLocalPreferenceKyes>;

// The design events of the screens' actions.
struct DesignEventName {
    AnalyticsEvent event;
    const char* name;
};
// Start subscribes one handler per row, so a further plain design event needs only a new row.
// MainMenu is absent because it has its own handler with parameters.
constexpr DesignEventName kDesignEvents[] = {
    {AnalyticsEvent::StoreOpened, "store_opened"},
    {AnalyticsEvent::StoreClosed, "store_closed"},
    {AnalyticsEvent::StorePurchasedCharacter, "purchased_character_in_store"},
    {AnalyticsEvent::WinningScreenCollectedGems, "win_screen_collect_gems"},
    {AnalyticsEvent::WinningScreenCollectedGift, "win_screen_collect_gift"},
    {AnalyticsEvent::WinningScreenCollectedNewCharacter, "win_screen_collect_new_character"},
};

// Writes the flag and the date together: DaysSinceRegistration reads the date only when the flag
// is set. The text must stay in a form that LocalTime::Parse can read back.
void Register(int64_t now) {
    Keys::SaveBool(AnalyticsLocalPreferenceKyes::IsRegistered, true);
    Keys::SaveString(AnalyticsLocalPreferenceKyes::RegistrationDate, LocalTime::FormatLocal(now));
}

}  // namespace

// Counts elapsed blocks of 86400 seconds, not calendar days. Registering at 23:00 and asking at
// 01:00 gives 7200 / 86400 = 0, and 172799 seconds still give 1. If the clock is set back by more
// than a day, the result is negative.
int AnalyticsController::DaysSinceRegistration() {
    const int64_t now = Clock::UtcNowSeconds();
    if (!Keys::GetBool(AnalyticsLocalPreferenceKyes::IsRegistered)) {
        Register(now);
        return 0;
    }
    const std::string stored = Keys::GetString(AnalyticsLocalPreferenceKyes::RegistrationDate);
    const std::optional<int64_t> registered = LocalTime::Parse(stored);
    if (!registered) {
        Log::Warning("Analytics: the registration date \"{}\" cannot be read; registering again",
                     stored);
        Register(now);
        return 0;
    }
    // Truncated towards zero, as whole days of elapsed time.
    return static_cast<int>((now - *registered) / 86400);
}

// Each call raises and stores the count, so it belongs in one place per start. With nothing stored
// the default 0 gives 1 as the first result.
int AnalyticsController::GetSessionCount() {
    const int count = Keys::GetInt(AnalyticsLocalPreferenceKyes::SessionNumber, 0) + 1;
    Keys::SaveInt(AnalyticsLocalPreferenceKyes::SessionNumber, count);
    return count;
}

// On a new installation the first lookup registers the player and the second reads the stored date
// back. Both keys carry the same measure under two spellings.
AnalyticsParameters AnalyticsController::DefaultParameters() {
    AnalyticsParameters parameters;
    parameters.Set("days since reg", DaysSinceRegistration());
    parameters.Set("days_since_reg", DaysSinceRegistration());
    return parameters;
}

void AnalyticsController::Start() {
    ProgressionAnalytics::Initialize();
    AnalyticsParameters parameters = DefaultParameters();
    // The only place in this code that counts a session; the other reports leave the count out.
    parameters.Set("count", GetSessionCount());
    EventAnalytics::ReportEvent("game_start", parameters);
    Log::Info("AnalyticsTest game_start " + parameters.ToJson());

    auto& analytics = GameEventsSystem<AnalyticsEvent, bool>::Instance();
    analytics.Subscribe(AnalyticsEvent::MainMenu,
                        EventHandler<bool>::Bind(this, "MainMenu", [this](bool) { OnMainMenu(); }));
    for (const DesignEventName& design : kDesignEvents) {
        // The lambda copies the name pointer, which refers to a string literal and stays valid for
        // as long as the subscription lives.
        analytics.Subscribe(design.event,
                            EventHandler<bool>::Bind(this, design.name, [name = design.name](bool) {
                                ProgressionAnalytics::DesignEvent(name);
                            }));
    }
    auto& levels = GameEventsSystem<LevelSystemEvent, int>::Instance();
    levels.Subscribe(LevelSystemEvent::LevelStarted, {this, &AnalyticsController::OnLevelStarted});
    levels.Subscribe(LevelSystemEvent::LevelCompleted,
                     {this, &AnalyticsController::OnLevelCompleted});
}

void AnalyticsController::OnMainMenu() {
    AnalyticsParameters parameters = DefaultParameters();
    EventAnalytics::ReportEvent("main_menu", parameters);
    Log::Info("AnalyticsTest main_menu " + parameters.ToJson());
}

void AnalyticsController::OnLevelStarted(int level) {
    ProgressionAnalytics::ProgressionEvent(ProgressionStatus::Start, Format("{0}", level));
    AnalyticsParameters parameters = DefaultParameters();
    parameters.Set("level", level);
    EventAnalytics::ReportEvent("level_start", parameters);
    // Sends the buffered reports now instead of leaving them to wait while the level is played.
    EventAnalytics::SendBufferedEvents();
    ProgressionAnalytics::DesignEvent("level_start", parameters);
    // Taken after the reports, so the time spent on them is not counted as playing time.
    startLevelTimeStamp_ = Clock::UtcNowSeconds();
    Log::Info("AnalyticsTest level_start " + parameters.ToJson());
}

void AnalyticsController::OnLevelCompleted(int newCurrentLevel) {
    // The event carries the level that is now current, one past the finished one: a payload of 8
    // reports level 7 as complete.
    const int level = newCurrentLevel - 1;
    ProgressionAnalytics::ProgressionEvent(ProgressionStatus::Complete, Format("{0}", level));
    AnalyticsParameters parameters = DefaultParameters();
    // Limited to zero from below in case the device clock was set back during the level. A start
    // at 1000 and an end at 1090 give 90 seconds, while an end at 990 gives 0 instead of -10.
    const int64_t spent = std::max<int64_t>(0, Clock::UtcNowSeconds() - startLevelTimeStamp_);
    parameters.Set("time_spent", static_cast<float>(spent));
    parameters.Set("level", level);
    EventAnalytics::ReportEvent("level_complete", parameters);
    EventAnalytics::SendBufferedEvents();
    ProgressionAnalytics::DesignEvent("level_complete", parameters);
    Log::Info(
        Format("AnalyticsTest level complete {0} parameters {1}", level, parameters.ToJson()));
}

}  // namespace kivo
