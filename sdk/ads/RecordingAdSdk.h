#pragma once
// Sdk::Ads::RecordingAdSdk: a scriptable ad mediation SDK for tests (stands in for the outside
// mediation SDK on this platform), and the engine of the desktop back end. It keeps one state per
// ad unit (idle, loading, ready, showing; at most one full-screen ad shows at a time), plays the
// scripted load and show outcomes, and records every call in order.
//
// Timing is deterministic: no callback runs inside the call that caused it. Callbacks are queued with
// a due time on the runtime's unscaled clock and delivered in due-time order (first queued first
// among equal times) by Deliver, which the current runtime calls once per frame in its Timers phase;
// a callback queued during a delivery waits for the next one. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdMediationSdk.h"

namespace Sdk::Ads {

class RecordingAdSdk : public AdMediationSdk {
public:
    enum class UnitState { Idle, Loading, Ready, Showing };

    // One load's answer: an ad (fill) or a failure with its code; `times` answers in a row.
    struct LoadOutcome {
        bool fill = true;
        int code = ErrorCode::NoFill;
        std::string message = "no ad";
        double latency = 1.0; // seconds
        std::string network = "FakeNetA";
        double revenue = 0.0015;
        std::string creative = "cr1";
        std::string networkPlacement = "np1";
        int times = 1;

        static LoadOutcome Fill(double latency = 1.0) {
            LoadOutcome o;
            o.latency = latency;
            return o;
        }
        static LoadOutcome Fail(int code, int times = 1, double latency = 1.0) {
            LoadOutcome o;
            o.fill = false;
            o.code = code;
            o.message = ErrorCodeName(code);
            o.times = times;
            o.latency = latency;
            return o;
        }
    };

    // One show's course, each step a separate delivery, times relative to the show request:
    //   Complete               displayed, revenue (+0); reward (rewarded only) and hidden (+seconds)
    //   ClosedEarly            displayed, revenue (+0); hidden (+seconds), no reward
    //   DisplayFail            display failed (+0) with `code`
    //   RewardAfterHidden      displayed, revenue; hidden, then the reward (+seconds)
    //   HiddenTwice            as Complete, with a second hidden
    //   DisplayFailThenHidden  display failed, then hidden (+0)
    //   NeverEnds              displayed, revenue; nothing more until UserClose
    enum class ShowKind {
        Complete,
        ClosedEarly,
        DisplayFail,
        RewardAfterHidden,
        HiddenTwice,
        DisplayFailThenHidden,
        NeverEnds
    };
    struct ShowOutcome {
        ShowKind kind = ShowKind::Complete;
        double seconds = 5.0;
        int code = ErrorCode::DisplayError;
    };

    struct BannerState {
        bool shown = false;
        BannerPosition position = BannerPosition::BottomCenter;
        std::map<std::string, std::string> extras;
        std::optional<BannerColor> background;
    };

    // One recorded call: the interface method's name, the ad unit id (or empty) and the other
    // arguments as texts ("null" for none), at the unscaled time of the call. The SDK key is not
    // kept in the log, only whether it is well formed.
    struct Call {
        std::string op;
        std::string unit;
        std::vector<std::string> args;
        double at = 0;
    };

    RecordingAdSdk();
    ~RecordingAdSdk() override;
    RecordingAdSdk(const RecordingAdSdk&) = delete;
    RecordingAdSdk& operator=(const RecordingAdSdk&) = delete;

    // ----- scripting -----
    LoadOutcome defaultLoad;
    ShowOutcome defaultShow;
    // The default of interstitials when set, else defaultShow.
    std::optional<ShowOutcome> defaultInterstitialShow;
    // Seconds from InitializeSdk to the start callback; none: the SDK never starts.
    std::optional<double> startDelay = 0.0;
    // A key that is not 86 letters, digits or underscores keeps the SDK from starting.
    bool refuseMalformedKey = false;
    std::optional<std::string> countryCode = "ZZ";
    // The screen it reports: a phone of density 2 unless a test says otherwise.
    float screenDensity = 2.0f;
    bool tablet = false;
    // While a banner shows, a banner revenue callback every this many seconds.
    double bannerRevenueInterval = 30;
    // Reports the app's pause when a full-screen ad starts and its resume just before it is hidden,
    // as a phone does around a full-screen ad.
    bool hostPause = false;

    // Queues answers for one ad unit, used before the defaults.
    void ScriptLoad(const std::string& adUnitId, LoadOutcome outcome);
    void ScriptShow(const std::string& adUnitId, ShowOutcome outcome);

    // ----- inspection -----
    std::vector<Call> calls;
    int readinessChecks = 0;
    std::string sdkKey; // as given; never written to the call log
    std::optional<std::string> userId;
    std::optional<bool> hasUserConsent;
    std::map<std::string, std::string> extraParameters;

    UnitState Unit(const std::string& adUnitId) const;
    const BannerState* Banner(const std::string& adUnitId) const;
    size_t PendingCallbacks() const { return pending_.size(); }
    // The recorded calls' names, or those of one operation's calls' units.
    std::vector<std::string> Ops() const;
    int CountOf(const std::string& op) const;
    // The unit that shows a full-screen ad, or none.
    std::optional<std::string> ShowingUnit() const;

    // ----- the player -----
    // Closes the showing ad of the unit now: hidden on the next delivery, without a reward that was
    // not yet granted.
    void UserClose(const std::string& adUnitId);
    void UserClick(const std::string& adUnitId);

    // Delivers every callback that is due.
    void Deliver();

    // ----- AdMediationSdk -----
    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& id) override;
    void SetExtraParameter(const std::string& key, const std::string& value) override;
    void SetHasUserConsent(bool consent) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    std::optional<SdkConfiguration> GetSdkConfiguration() const override;
    float GetScreenDensity() const override { return screenDensity; }
    bool IsTablet() const override { return tablet; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(adUnitId, false); }
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId,
                          const std::optional<std::string>& placement = std::nullopt,
                          const std::optional<std::string>& customData = std::nullopt) override {
        Show(adUnitId, false, placement, customData);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(adUnitId, true); }
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId,
                        const std::optional<std::string>& placement = std::nullopt,
                        const std::optional<std::string>& customData = std::nullopt) override {
        Show(adUnitId, true, placement, customData);
    }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, BannerColor color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

protected:
    // The desktop back end draws the ad between these two.
    virtual void OnShowStarted(const std::string& /*adUnitId*/, bool /*rewarded*/,
                               double /*seconds*/) {}
    virtual void OnShowEnded(const std::string& /*adUnitId*/) {}
    virtual void OnBannerShown(const std::string& /*adUnitId*/, bool /*shown*/) {}
    static double Now();

private:
    struct UnitRecord {
        UnitState state = UnitState::Idle;
        bool rewarded = false;
        AdInfo loaded;
        uint64_t show = 0; // the show in progress; its pending callbacks carry it
        bool hiddenSeen = false;
        std::deque<LoadOutcome> loads;
        std::deque<ShowOutcome> shows;
    };
    struct Pending {
        double due = 0;
        uint64_t seq = 0;
        uint64_t show = 0; // 0: not part of a show
        std::string bannerUnit;
        std::function<void()> run;
    };

    void Record(std::string op, std::string unit = {}, std::vector<std::string> args = {});
    void Queue(double delay, std::function<void()> run, uint64_t show = 0,
               std::string bannerUnit = {});
    void Load(const std::string& adUnitId, bool rewarded);
    void Show(const std::string& adUnitId, bool rewarded,
              const std::optional<std::string>& placement,
              const std::optional<std::string>& customData);
    void PlayShow(const std::string& adUnitId, UnitRecord& unit, const ShowOutcome& outcome);
    void QueueDisplayFailed(const std::string& adUnitId, bool rewarded, int code, uint64_t show);
    void QueueHidden(const std::string& adUnitId, bool rewarded, double delay, uint64_t show);
    void QueueBannerRevenue(const std::string& adUnitId);
    FullscreenAdEvents& EventsOf(bool rewarded) { return rewarded ? Rewarded : Interstitial; }
    static AdInfo InfoFor(const std::string& adUnitId, bool rewarded, const LoadOutcome& outcome);

    std::map<std::string, UnitRecord> units_;
    std::map<std::string, BannerState> banners_;
    std::vector<Pending> pending_;
    uint64_t nextSeq_ = 0;
    uint64_t nextShow_ = 0;
    bool starting_ = false;
    bool initialized_ = false;
    bool hostPaused_ = false;
    std::optional<SdkConfiguration> configuration_;

    // The runtime hook that delivers every frame, and whether that runtime is still running.
    void* runtime_ = nullptr;
    unsigned long hook_ = 0;
    std::shared_ptr<bool> runtimeAlive_;
};

} // namespace Sdk::Ads
