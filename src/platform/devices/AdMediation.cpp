/*
 * Simulates an ad SDK on one shared state object: loads are answered from a script or by a random
 * draw, and full-screen ads open, play and close on timers. A load request sets a loading flag,
 * and its delayed answer goes through Fill to a loaded flag; a show uses that flag up and calls
 * Open, and CloseNow ends the ad. Callbacks to the game go through Deliver, which drops them after
 * a new Configure and holds them during a pause. Configure has to come before handlers are added,
 * since it empties their lists, and Init before loads.
 */
#include "platform/devices/AdMediation.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/base/Log.h"
#include "platform/time/MainThread.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

// Configure replaces all of this at once, so a new field needs only a default value here to be
// reset with the rest.
struct Sdk {
    AdMediationSettings settings;
    AdMediationEvents events;
    AdMediationStats stats;
    std::mt19937 random{1};
    // Index of the next unused entry in settings.fills.
    size_t nextFill = 0;
    // Goes up with each Configure and is the one value carried across it; Deliver compares it to
    // recognise callbacks from before.
    unsigned generation = 0;
    bool initialised = false;
    bool paused = false;
    // Callbacks that fell due during a pause, in the order they did.
    std::vector<std::function<void()>> held;

    bool bannerLoading = false;
    bool bannerLoaded = false;
    bool bannerDisplayed = false;
    AdBannerPosition bannerPosition = AdBannerPosition::Bottom;
    std::string bannerPlacement;

    bool interstitialLoading = false;
    bool interstitialReady = false;

    bool rewardedLoading = false;
    bool rewardedAvailable = false;

    std::optional<AdFullScreenView> fullScreen;
    // Number of the latest full-screen ad. Delayed steps carry the number of their own ad, so they
    // cannot act on a later one.
    unsigned showId = 0;
    // A close has been asked for but not yet delivered.
    bool closing = false;
};

// Configure assigns into this same object, so a reference taken earlier still points at the
// current state.
Sdk& The() {
    static Sdk sdk;
    return sdk;
}

// Runs `callback` on a later frame, unless the SDK is configured anew first;
// while the application is paused it waits for the resume.
void Deliver(std::function<void()> callback, double delay = 0) {
    // Taken when the callback is posted, not when it runs; that difference is what exposes a
    // Configure in between.
    const unsigned generation = The().generation;
    MainThread::Post(
        [generation, callback = std::move(callback)] {
            Sdk& s = The();
            if (s.generation != generation) {
                return;
            }
            if (s.paused) {
                s.held.push_back(callback);
                return;
            }
            callback();
        },
        delay);
}

// Decides one load when its latency is over, not when it is requested. Banners, interstitials and
// rewarded videos share the script: with fills {true, false}, the first answer of whatever format
// is filled, the second is a no-fill, and the third is drawn against fillRate. A rate of 0 never
// fills, as the draw is not below 0.
bool Fill() {
    Sdk& s = The();
    ++s.stats.loads;
    bool filled;
    if (s.nextFill < s.settings.fills.size()) {
        filled = s.settings.fills[s.nextFill++];
    } else {
        filled = std::uniform_real_distribution<float>(0, 1)(s.random) < s.settings.fillRate;
    }
    if (!filled) {
        ++s.stats.noFills;
    }
    return filled;
}

bool ValidKey(const std::string& key) {
    return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

constexpr const char* kNotInitialised = "SDK not initialised";
constexpr const char* kNoFill = "No fill";

// Keeps at most one rewarded video loading or loaded. Init, the close of a rewarded video and the
// retry after a no-fill all call it, and the guard makes an extra call harmless.
void LoadRewardedVideo() {
    Sdk& s = The();
    if (!s.initialised || s.rewardedLoading || s.rewardedAvailable) {
        return;
    }
    s.rewardedLoading = true;
    Deliver(
        [] {
            Sdk& sdk = The();
            sdk.rewardedLoading = false;
            if (Fill()) {
                // Set before the event, so a handler can show the video straight away.
                sdk.rewardedAvailable = true;
                sdk.events.rewardedVideoAvailabilityChanged.Invoke(true);
            } else {
                // The retry is a new load with its own latency: with the default settings the next
                // answer comes about 10 + 1.5 = 11.5 seconds after this one.
                Deliver(LoadRewardedVideo, The().settings.rewardedRetrySeconds);
            }
        },
        s.settings.loadLatency);
}

// Ends the open full-screen ad and tells the game.
void CloseNow(unsigned showId) {
    Sdk& s = The();
    // The ad may already have been closed by another route, or a newer one opened; then there is
    // nothing to do.
    if (!s.fullScreen || s.showId != showId) {
        return;
    }
    // Copied because the reset below destroys the view that holds it.
    const AdFormat format = s.fullScreen->format;
    if (!s.fullScreen->ended) {
        ++s.stats.closedEarly;
    }
    // Cleared before the closed event, so a handler may show the next ad from inside it.
    s.fullScreen.reset();
    s.closing = false;
    if (format == AdFormat::RewardedVideo) {
        s.events.rewardedVideoClosed.Invoke();
        // The replacement starts loading at the close, not when the video was shown.
        LoadRewardedVideo();
    } else {
        s.events.interstitialClosed.Invoke();
    }
}

// Opens a full-screen ad; its callbacks follow on later frames as the viewer
// of the settings answers it.
void Open(AdFormat format, const std::string& placement) {
    Sdk& s = The();
    const bool rewarded = format == AdFormat::RewardedVideo;
    const float duration =
        rewarded ? s.settings.rewardedVideoSeconds : s.settings.interstitialSeconds;
    s.fullScreen = AdFullScreenView{format, placement, Time::timeAsDouble(), duration, false};
    // The delayed steps below capture this number to check that their ad is still the open one.
    const unsigned id = ++s.showId;
    if (rewarded) {
        ++s.stats.rewardedVideosShown;
        Deliver([] { The().events.rewardedVideoAvailabilityChanged.Invoke(false); });
        Deliver([] { The().events.rewardedVideoOpened.Invoke(); });
        Deliver([] { The().events.rewardedVideoStarted.Invoke(); });
    } else {
        ++s.stats.interstitialsShown;
        Deliver([] { The().events.interstitialOpened.Invoke(); });
    }
    const AdViewer viewer = s.settings.viewer;
    // The ad never plays to its end on this path, so a rewarded video gives no reward and the
    // close counts as early.
    if (viewer == AdViewer::CloseAtOnce) {
        Deliver([id] { CloseNow(id); });
        return;
    }
    Deliver(
        [id, rewarded, placement, viewer] {
            Sdk& sdk = The();
            // Closed before its end: no ended event and no reward.
            if (!sdk.fullScreen || sdk.showId != id) {
                return;
            }
            // Set before CloseNow, which would otherwise count an early close.
            sdk.fullScreen->ended = true;
            if (rewarded) {
                ++sdk.stats.rewardedVideosEnded;
                sdk.events.rewardedVideoEnded.Invoke();
                sdk.events.rewardedVideoRewarded.Invoke(placement);
            }
            // With the Player viewer the ad stays open after its end until CloseFullScreen.
            if (viewer == AdViewer::WatchToEnd) {
                CloseNow(id);
            }
        },
        duration);
}

}  // namespace

void AdMediation::Configure(const AdMediationSettings& settings) {
    Sdk& s = The();
    // Saved across the reset: had the count gone back to 0, callbacks posted under an earlier 0
    // would pass the check in Deliver.
    const unsigned generation = s.generation + 1;
    s = Sdk{};
    s.generation = generation;
    s.settings = settings;
    // The same seed gives the same sequence of draws, so a run can be repeated.
    s.random.seed(settings.seed);
}

const AdMediationSettings& AdMediation::settings() {
    return The().settings;
}

void AdMediation::ValidateIntegration() {
    Log::Info("Ad mediation: integration valid (banner, interstitial, rewarded video)");
}

void AdMediation::Init(const std::string& appKey) {
    Sdk& s = The();
    if (!ValidKey(appKey)) {
        Log::Error(
            "Ad mediation: the application key is not valid (8 lowercase hexadecimal characters "
            "expected); no ads will load");
        return;
    }
    // A repeated call with a valid key changes nothing.
    if (s.initialised) {
        return;
    }
    s.initialised = true;
    Log::Info("Ad mediation: initialised");
    LoadRewardedVideo();
}

bool AdMediation::initialised() {
    return The().initialised;
}

void AdMediation::OnApplicationPause(bool paused) {
    Sdk& s = The();
    s.paused = paused;
    if (!paused) {
        // The list is emptied first and each callback posted again, so they run on a later frame,
        // not inside this call. If the application pauses again before then, they return to the
        // list.
        for (auto& callback : std::exchange(s.held, {})) {
            Deliver(std::move(callback));
        }
    }
}

void AdMediation::LoadBanner(AdBannerSize, AdBannerPosition position,
                             const std::string& placement) {
    Sdk& s = The();
    if (!s.initialised) {
        Deliver([] { The().events.bannerLoadFailed.Invoke(kNotInitialised); });
        return;
    }
    // A request during a load is dropped without a callback, and the placement and position of the
    // first one stand.
    if (s.bannerLoading) {
        return;
    }
    s.bannerLoading = true;
    Deliver(
        [position, placement] {
            Sdk& sdk = The();
            sdk.bannerLoading = false;
            if (Fill()) {
                // Loaded is not yet visible: banner() also needs DisplayBanner, which may come
                // before or after the load.
                sdk.bannerLoaded = true;
                sdk.bannerPosition = position;
                sdk.bannerPlacement = placement;
                sdk.events.bannerLoaded.Invoke();
            } else {
                sdk.events.bannerLoadFailed.Invoke(kNoFill);
            }
        },
        s.settings.loadLatency);
}

void AdMediation::DisplayBanner() {
    The().bannerDisplayed = true;
}

void AdMediation::HideBanner() {
    The().bannerDisplayed = false;
}

// Does not cancel a load under way. That load can still set bannerLoaded, but nothing shows until
// DisplayBanner is called again.
void AdMediation::DestroyBanner() {
    Sdk& s = The();
    s.bannerLoaded = false;
    s.bannerDisplayed = false;
}

void AdMediation::LoadInterstitial() {
    Sdk& s = The();
    if (!s.initialised) {
        Deliver([] { The().events.interstitialLoadFailed.Invoke(kNotInitialised); });
        return;
    }
    // Ignored without a callback while one is loading or waiting to be shown. Unlike rewarded
    // videos, a no-fill is not retried here; the game has to ask again.
    if (s.interstitialLoading || s.interstitialReady) {
        return;
    }
    s.interstitialLoading = true;
    Deliver(
        [] {
            Sdk& sdk = The();
            sdk.interstitialLoading = false;
            if (Fill()) {
                sdk.interstitialReady = true;
                sdk.events.interstitialReady.Invoke();
            } else {
                sdk.events.interstitialLoadFailed.Invoke(kNoFill);
            }
        },
        s.settings.loadLatency);
}

bool AdMediation::IsInterstitialReady() {
    return The().interstitialReady;
}

void AdMediation::ShowInterstitial(const std::string& placement) {
    Sdk& s = The();
    // A refusal because another ad is open leaves the loaded interstitial ready for later.
    if (!s.interstitialReady || s.fullScreen) {
        std::string reason = s.fullScreen ? "another ad is showing" : "no interstitial loaded";
        Deliver([reason] { The().events.interstitialShowFailed.Invoke(reason); });
        return;
    }
    // One load pays for one show; the next needs another LoadInterstitial.
    s.interstitialReady = false;
    Open(AdFormat::Interstitial, placement);
}

bool AdMediation::IsRewardedVideoAvailable() {
    return The().rewardedAvailable;
}

void AdMediation::ShowRewardedVideo(const std::string& placement) {
    Sdk& s = The();
    if (!s.rewardedAvailable || s.fullScreen) {
        std::string reason = s.fullScreen ? "another ad is showing" : "no rewarded video loaded";
        Deliver([reason] { The().events.rewardedVideoShowFailed.Invoke(reason); });
        return;
    }
    // Cleared at once, though the game hears of it through an event on a later frame.
    s.rewardedAvailable = false;
    Open(AdFormat::RewardedVideo, placement);
}

AdMediationEvents& AdMediation::events() {
    return The().events;
}

AdBannerView AdMediation::banner() {
    const Sdk& s = The();
    // A full-screen ad hides the banner only while it is open; the banner's own flags stay as they
    // were.
    return {s.bannerLoaded && s.bannerDisplayed && !s.fullScreen, s.bannerPosition,
            s.bannerPlacement};
}

std::optional<AdFullScreenView> AdMediation::fullScreen() {
    return The().fullScreen;
}

// An ad opened at 20 that lasts 15 seconds has 20 + 15 - 27.5 = 7.5 left at 27.5. The ended flag
// is set by a delayed callback that can run after that time, so the result is held at 0 instead of
// going negative.
float AdMediation::FullScreenRemaining() {
    const auto& view = The().fullScreen;
    if (!view || view->ended) {
        return 0;
    }
    return std::max(0.0f,
                    static_cast<float>(view->openedAt + view->duration - Time::timeAsDouble()));
}

void AdMediation::CloseFullScreen() {
    Sdk& s = The();
    // Further calls before the close is delivered post nothing more; CloseNow clears the flag.
    if (!s.fullScreen || s.closing) {
        return;
    }
    s.closing = true;
    const unsigned id = s.showId;
    Deliver([id] { CloseNow(id); });
}

const AdMediationStats& AdMediation::stats() {
    return The().stats;
}

}  // namespace kivo
