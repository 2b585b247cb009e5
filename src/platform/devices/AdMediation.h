#pragma once

// The ad-mediation SDK of this platform: a stand-in of our own with the
// operations and callbacks that a phone's mediation SDK offers the game.
//
// It loads banner, interstitial and rewarded-video ads with a latency and a
// fill rate (or a scripted list of fills), shows one full-screen ad at a time
// and delivers every callback on the frame thread on a later frame (through
// MainThread), never inside the call that asked. Rewarded videos are kept
// loaded by the SDK itself once it is initialised. What the player does with
// a full-screen ad is set by the viewer: on desktop the player closes it
// (AdOverlay draws it with a countdown and a close button); headless runs
// watch it to the end or close it at once.
//
// The application key is kept for the SDK's own use and never logged.
// Frame thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Ref.h"

namespace kivo {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
enum class AdBannerSize { Adaptive };
enum class AdBannerPosition { Top, Bottom };

// Who answers a full-screen ad.
enum class AdViewer {
    Player,       // waits for CloseFullScreen (the desktop's close button)
    WatchToEnd,   // closes when the video has played
    CloseAtOnce,  // closes on the frame after it opened
};

struct AdMediationSettings {
    // Seconds from a load request to its answer.
    float loadLatency = 1.5f;
    // Share of loads that get an ad, drawn from the SDK's own generator.
    float fillRate = 1.0f;
    // Scripted answers for the next loads, in order (true: filled); the fill
    // rate decides once they are used up.
    std::vector<bool> fills;
    // Length of an interstitial and of a rewarded video.
    float interstitialSeconds = 5;
    float rewardedVideoSeconds = 15;
    // Seconds before the SDK loads a rewarded video again after a no-fill.
    float rewardedRetrySeconds = 10;
    AdViewer viewer = AdViewer::WatchToEnd;
    uint32_t seed = 1;

    // The values a scene's tuning may set (the rest are the run's script).
    template <typename Fields>
    void Describe(Fields& field) {
        field("loadLatency", loadLatency);
        field("fillRate", fillRate);
        field("interstitialSeconds", interstitialSeconds);
        field("rewardedVideoSeconds", rewardedVideoSeconds);
        field("rewardedRetrySeconds", rewardedRetrySeconds);
    }
};

// One SDK callback list. Handlers run in the order they were added, a handler
// added twice runs twice; one whose owner has been destroyed is skipped.
template <typename... Args>
class AdSdkEvent {
  public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler, LivenessToken owner = {}) {
        if (handler) {
            handlers_.push_back({std::move(handler), std::move(owner)});
        }
    }
    void Invoke(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& h : snapshot) {
            if (!h.owner || h.owner->alive) {
                h.handler(args...);
            }
        }
    }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

  private:
    struct Entry {
        Handler handler;
        LivenessToken owner;
    };
    std::vector<Entry> handlers_;
};

struct AdMediationEvents {
    AdSdkEvent<> bannerLoaded;
    AdSdkEvent<std::string> bannerLoadFailed;
    AdSdkEvent<> interstitialReady;
    AdSdkEvent<std::string> interstitialLoadFailed;
    AdSdkEvent<> interstitialOpened;
    AdSdkEvent<> interstitialClosed;
    AdSdkEvent<std::string> interstitialShowFailed;
    AdSdkEvent<bool> rewardedVideoAvailabilityChanged;
    AdSdkEvent<> rewardedVideoOpened;
    AdSdkEvent<> rewardedVideoStarted;
    AdSdkEvent<> rewardedVideoEnded;
    AdSdkEvent<std::string> rewardedVideoRewarded;  // placement
    AdSdkEvent<> rewardedVideoClosed;
    AdSdkEvent<std::string> rewardedVideoShowFailed;
};

// What the SDK puts on the screen.
struct AdBannerView {
    bool visible = false;
    AdBannerPosition position = AdBannerPosition::Bottom;
    std::string placement;
};

struct AdFullScreenView {
    AdFormat format = AdFormat::Interstitial;
    std::string placement;
    double openedAt = 0;  // game time
    float duration = 0;
    bool ended = false;  // the video has played to its end
};

// Counts since Configure, for tests and run summaries.
struct AdMediationStats {
    int loads = 0;
    int noFills = 0;
    int interstitialsShown = 0;
    int rewardedVideosShown = 0;
    int rewardedVideosEnded = 0;
    int closedEarly = 0;
};

class AdMediation {
  public:
    // A fresh, uninitialised SDK with `settings`; what was pending is dropped
    // and every callback list emptied.
    static void Configure(const AdMediationSettings& settings);
    static const AdMediationSettings& settings();

    // Checks the integration and logs the result.
    static void ValidateIntegration();
    // Starts the SDK with the application key: 8 lowercase hexadecimal
    // characters. Any other key is refused (logged without the key); loads
    // then fail. Starts loading a rewarded video.
    static void Init(const std::string& appKey);
    static bool initialised();
    // While paused the SDK delivers nothing; what fell due comes on resume.
    static void OnApplicationPause(bool paused);

    static void LoadBanner(AdBannerSize size, AdBannerPosition position,
                           const std::string& placement);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();

    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial(const std::string& placement);

    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(const std::string& placement);

    static AdMediationEvents& events();

    static AdBannerView banner();
    static std::optional<AdFullScreenView> fullScreen();
    // Seconds of the full-screen ad still to play; 0 when none or ended.
    static float FullScreenRemaining();
    // The player closes the full-screen ad; nothing when none is open.
    static void CloseFullScreen();

    static const AdMediationStats& stats();
};

}  // namespace kivo
