/*
 * Simulates the mediation SDK: each request is recorded, changes the state of its ad unit or
 * banner, and queues its callbacks in pending_ with a due time. The runtime's timer phase calls
 * Deliver, which runs the entries that have come due, so no event is raised inside the request
 * that caused it. A full-screen unit goes from Idle through Loading, Ready and Showing back to
 * Idle, and scripted outcomes are used up before the defaults. Show ids and banner unit ids tag
 * queued entries, so that closing an ad or hiding a banner can withdraw what is still to come.
 */
#include "sdk/ads/RecordingAdSdk.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

namespace Sdk::Ads {

namespace {

std::string Text(const std::optional<std::string>& value) { return value ? *value : "null"; }

// Checks the shape alone: exactly 86 characters, each an ASCII letter, a digit or an underscore.
bool WellFormedKey(const std::string& key) {
    if (key.size() != 86) return false;
    return std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

} // namespace

RecordingAdSdk::RecordingAdSdk() {
    Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
    // Without a runtime there is no hook, so no timer phase drives Deliver, and Now() stays at 0
    // until a runtime exists.
    if (!runtime) return;
    runtime_ = runtime;
    runtimeAlive_ = std::make_shared<bool>(true);
    hook_ = runtime->AddHook(Engine::Phase::Timers, [this] { Deliver(); });
    // The callback holds its own share of the flag, not `this`, so it stays valid when the SDK is
    // destroyed first. In the opposite order the flag tells the destructor that the runtime is
    // gone and its hook must not be removed.
    runtime->AtShutdown([alive = runtimeAlive_] { *alive = false; });
}

RecordingAdSdk::~RecordingAdSdk() {
    if (runtimeAlive_ && *runtimeAlive_) static_cast<Engine::Runtime*>(runtime_)->RemoveHook(hook_);
}

double RecordingAdSdk::Now() {
    // Unscaled time keeps callbacks coming while an ad holds the game's time scale at 0.
    return Engine::Runtime::CurrentOrNull() ? Engine::Now(Engine::TimeKind::Unscaled) : 0.0;
}

void RecordingAdSdk::Record(std::string op, std::string unit, std::vector<std::string> args) {
    calls.push_back({std::move(op), std::move(unit), std::move(args), Now()});
}

// A negative delay counts as 0. A `show` of 0 and an empty `bannerUnit` mean that the entry
// belongs to no show or banner, so neither closing nor hiding withdraws it.
void RecordingAdSdk::Queue(double delay, std::function<void()> run, uint64_t show,
                           std::string bannerUnit) {
    pending_.push_back(
        {Now() + std::max(0.0, delay), ++nextSeq_, show, std::move(bannerUnit), std::move(run)});
}

void RecordingAdSdk::Deliver() {
    // Only what was queued before this delivery runs now; what its callbacks queue waits.
    const uint64_t lastSeq = nextSeq_;
    // Searches the whole list anew for each entry, because a callback may add or erase entries and
    // so invalidate iterators. The earliest due time goes first and the sequence number breaks
    // ties: entries (due 2, seq 5), (due 2, seq 7) and (due 1, seq 9) run as 9, 5, 7.
    for (;;) {
        const double now = Now();
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->seq > lastSeq || it->due > now + Engine::kTimeEpsilon) continue;
            if (next == pending_.end() || it->due < next->due ||
                (it->due == next->due && it->seq < next->seq))
                next = it;
        }
        if (next == pending_.end()) return;
        // Taken out of the list before it runs, since run() may itself change pending_ and must
        // not be found a second time.
        std::function<void()> run = std::move(next->run);
        pending_.erase(next);
        run();
    }
}

void RecordingAdSdk::ScriptLoad(const std::string& adUnitId, LoadOutcome outcome) {
    units_[adUnitId].loads.push_back(std::move(outcome));
}

void RecordingAdSdk::ScriptShow(const std::string& adUnitId, ShowOutcome outcome) {
    units_[adUnitId].shows.push_back(outcome);
}

RecordingAdSdk::UnitState RecordingAdSdk::Unit(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    // A unit never loaded or scripted counts as Idle, and asking creates no record for it.
    return it == units_.end() ? UnitState::Idle : it->second.state;
}

const RecordingAdSdk::BannerState* RecordingAdSdk::Banner(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it == banners_.end() ? nullptr : &it->second;
}

std::vector<std::string> RecordingAdSdk::Ops() const {
    std::vector<std::string> ops;
    for (const Call& call : calls) ops.push_back(call.op);
    return ops;
}

int RecordingAdSdk::CountOf(const std::string& op) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
}

std::optional<std::string> RecordingAdSdk::ShowingUnit() const {
    // Show refuses to start while a unit is showing, so at most one can match.
    for (const auto& [id, unit] : units_)
        if (unit.state == UnitState::Showing) return id;
    return std::nullopt;
}

// ----- start -----

void RecordingAdSdk::SetSdkKey(const std::string& key) {
    sdkKey = key;
    // The call log gets only the verdict; the key itself is kept in sdkKey.
    Record("SetSdkKey", {}, {WellFormedKey(key) ? "well-formed" : "malformed"});
}

void RecordingAdSdk::SetUserId(const std::string& id) {
    userId = id;
    Record("SetUserId", {}, {id});
}

void RecordingAdSdk::SetExtraParameter(const std::string& key, const std::string& value) {
    extraParameters[key] = value;
    Record("SetExtraParameter", {}, {key, value});
}

void RecordingAdSdk::SetHasUserConsent(bool consent) {
    hasUserConsent = consent;
    Record("SetHasUserConsent", {}, {consent ? "true" : "false"});
}

void RecordingAdSdk::InitializeSdk() {
    Record("InitializeSdk");
    // The SDK starts once per process; a second start request changes nothing.
    if (starting_ || initialized_) return;
    // Set before the checks below, so a start without a delay or with a refused key also uses up
    // the single attempt: later requests return above.
    starting_ = true;
    if (!startDelay || (refuseMalformedKey && !WellFormedKey(sdkKey))) return;
    Queue(*startDelay, [this] {
        // The state and configuration are in place before the event, so a subscriber can start
        // loading from inside its callback.
        initialized_ = true;
        configuration_ = SdkConfiguration{countryCode};
        OnSdkInitializedEvent.Raise(*configuration_);
    });
}

std::optional<SdkConfiguration> RecordingAdSdk::GetSdkConfiguration() const {
    return configuration_;
}

// ----- full-screen ads -----

AdInfo RecordingAdSdk::InfoFor(const std::string& adUnitId, bool rewarded,
                               const LoadOutcome& outcome) {
    AdInfo info;
    info.AdUnitIdentifier = adUnitId;
    info.AdFormat = rewarded ? "rewarded" : "interstitial";
    info.NetworkName = outcome.network;
    info.NetworkPlacement = outcome.networkPlacement;
    info.CreativeIdentifier = outcome.creative;
    info.Revenue = outcome.revenue;
    return info;
}

void RecordingAdSdk::Load(const std::string& adUnitId, bool rewarded) {
    Record(rewarded ? "LoadRewardedAd" : "LoadInterstitial", adUnitId);
    FullscreenAdEvents& events = EventsOf(rewarded);
    // Even an immediate refusal goes through the queue, and it leaves the unit's record untouched.
    if (adUnitId.empty() || !initialized_) {
        const int code = adUnitId.empty() ? ErrorCode::InvalidAdUnit : ErrorCode::NotInitialized;
        Queue(0, [&events, adUnitId, code] {
            events.OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{code, ErrorCodeName(code)});
        });
        return;
    }
    UnitRecord& unit = units_[adUnitId];
    // A unit that is loading or holds an ad ignores further loads.
    if (unit.state != UnitState::Idle) return;
    unit.state = UnitState::Loading;
    unit.rewarded = rewarded;
    LoadOutcome outcome = defaultLoad;
    if (!unit.loads.empty()) {
        outcome = unit.loads.front();
        // The outcome is copied before the count goes down, so a scripted outcome with times = 2
        // serves two loads and is then dropped.
        if (--unit.loads.front().times <= 0) unit.loads.pop_front();
    }
    Queue(outcome.latency, [this, &events, adUnitId, rewarded, outcome] {
        UnitRecord& u = units_[adUnitId];
        // The unit is looked up again at delivery, and the result is dropped if it is no longer
        // waiting for one.
        if (u.state != UnitState::Loading) return;
        if (outcome.fill) {
            u.state = UnitState::Ready;
            u.loaded = InfoFor(adUnitId, rewarded, outcome);
            events.OnAdLoadedEvent.Raise(adUnitId, u.loaded);
        } else {
            // Idle before the event, so that a subscriber which loads again from the failure
            // callback is not ignored as still loading.
            u.state = UnitState::Idle;
            events.OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{outcome.code, outcome.message});
        }
    });
}

bool RecordingAdSdk::IsInterstitialReady(const std::string& adUnitId) {
    ++readinessChecks;
    auto it = units_.find(adUnitId);
    // A unit counts as ready only for the type it was loaded as: a loaded rewarded video is never
    // a ready interstitial.
    return it != units_.end() && !it->second.rewarded && it->second.state == UnitState::Ready;
}

bool RecordingAdSdk::IsRewardedAdReady(const std::string& adUnitId) {
    ++readinessChecks;
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.rewarded && it->second.state == UnitState::Ready;
}

// A `show` of 0 means the request was turned down before a show began: the event then carries just
// the unit id and format, and the unit keeps its state. With a real id that is still the unit's
// current show, the unit returns to Idle, the show is ended and the event carries the loaded ad's
// details.
void RecordingAdSdk::QueueDisplayFailed(const std::string& adUnitId, bool rewarded, int code,
                                        uint64_t show) {
    Queue(
        0,
        [this, adUnitId, rewarded, code, show] {
            auto it = units_.find(adUnitId);
            AdInfo info;
            info.AdUnitIdentifier = adUnitId;
            info.AdFormat = rewarded ? "rewarded" : "interstitial";
            if (it != units_.end() && show != 0 && it->second.show == show) {
                info = it->second.loaded;
                it->second.state = UnitState::Idle;
                OnShowEnded(adUnitId);
            }
            EventsOf(rewarded).OnAdDisplayFailedEvent.Raise(
                adUnitId, ErrorInfo{code, ErrorCodeName(code)}, info);
        },
        show);
}

void RecordingAdSdk::QueueHidden(const std::string& adUnitId, bool rewarded, double delay,
                                 uint64_t show) {
    Queue(
        delay,
        [this, adUnitId, rewarded, show] {
            UnitRecord& u = units_[adUnitId];
            // Copied first, so the event describes this ad whatever happens to the record
            // afterwards.
            AdInfo info = u.loaded;
            // Only the hidden that finds its own show still on screen resumes the app and ends the
            // show. A repeated one, or one after a display failure, finds the unit Idle and just
            // raises the event.
            if (u.show == show && u.state == UnitState::Showing) {
                if (hostPaused_) {
                    hostPaused_ = false;
                    Engine::Application::NotifyPause(false);
                }
                // Idle before the event, so a subscriber can load the next ad from its hidden
                // callback.
                u.state = UnitState::Idle;
                OnShowEnded(adUnitId);
            }
            EventsOf(rewarded).OnAdHiddenEvent.Raise(adUnitId, info);
        },
        show);
}

void RecordingAdSdk::Show(const std::string& adUnitId, bool rewarded,
                          const std::optional<std::string>& placement,
                          const std::optional<std::string>& customData) {
    Record(rewarded ? "ShowRewardedAd" : "ShowInterstitial", adUnitId,
           {Text(placement), Text(customData)});
    auto it = units_.find(adUnitId);
    const bool ready = it != units_.end() && it->second.rewarded == rewarded &&
                       it->second.state == UnitState::Ready;
    // Checked before readiness: a second show of the unit on screen reports AlreadyShowing,
    // although that unit is not Ready either.
    if (ShowingUnit()) {
        QueueDisplayFailed(adUnitId, rewarded, ErrorCode::AlreadyShowing, 0);
        return;
    }
    if (!ready) {
        QueueDisplayFailed(adUnitId, rewarded, ErrorCode::NotReady, 0);
        return;
    }
    UnitRecord& unit = it->second;
    // A scripted outcome wins over the interstitial default, and that over defaultShow, which also
    // serves rewarded videos.
    ShowOutcome outcome =
        !rewarded && defaultInterstitialShow ? *defaultInterstitialShow : defaultShow;
    if (!unit.shows.empty()) {
        outcome = unit.shows.front();
        unit.shows.pop_front();
    }
    unit.state = UnitState::Showing;
    // A fresh id for each show keeps leftover entries of an earlier show from ending a later one
    // of the same unit.
    unit.show = ++nextShow_;
    PlayShow(adUnitId, unit, outcome);
}

// Queues the whole show in advance. Entries due at the same moment run in the order they were
// queued, so the order of calls in each case is the order of the events: a Complete rewarded show
// of 5 s gives displayed and revenue at 0, then reward and hidden at 5.
void RecordingAdSdk::PlayShow(const std::string& adUnitId, UnitRecord& unit,
                              const ShowOutcome& outcome) {
    const bool rewarded = unit.rewarded;
    const uint64_t show = unit.show;
    const double seconds = outcome.seconds;
    FullscreenAdEvents& events = EventsOf(rewarded);
    auto displayed = [&] {
        Queue(
            0,
            [this, &events, adUnitId, rewarded, show, seconds] {
                UnitRecord& u = units_[adUnitId];
                // The app is reported paused before OnShowStarted and the displayed event, and
                // hostPaused_ makes sure that the hidden step undoes only a pause sent from here.
                if (hostPause && !hostPaused_) {
                    hostPaused_ = true;
                    Engine::Application::NotifyPause(true);
                }
                OnShowStarted(adUnitId, rewarded, seconds);
                events.OnAdDisplayedEvent.Raise(adUnitId, u.loaded);
            },
            show);
        Queue(
            0,
            [this, &events, adUnitId, show] {
                events.OnAdRevenuePaidEvent.Raise(adUnitId, units_[adUnitId].loaded);
            },
            show);
    };
    auto reward = [&](double delay) {
        // Interstitials share the cases below, and for them this step queues nothing.
        if (!rewarded) return;
        Queue(
            delay,
            [this, &events, adUnitId] {
                events.OnAdReceivedRewardEvent.Raise(adUnitId, Reward{"coins", 1},
                                                     units_[adUnitId].loaded);
            },
            show);
    };
    switch (outcome.kind) {
        case ShowKind::Complete:
            displayed();
            reward(seconds);
            QueueHidden(adUnitId, rewarded, seconds, show);
            break;
        case ShowKind::ClosedEarly:
            displayed();
            QueueHidden(adUnitId, rewarded, seconds, show);
            break;
        case ShowKind::DisplayFail:
            QueueDisplayFailed(adUnitId, rewarded, outcome.code, show);
            break;
        case ShowKind::RewardAfterHidden:
            displayed();
            QueueHidden(adUnitId, rewarded, seconds, show);
            // Queued after the hidden with the same delay, so the reward arrives when the unit is
            // already Idle; its callback therefore does not check the state.
            reward(seconds);
            break;
        case ShowKind::HiddenTwice:
            displayed();
            reward(seconds);
            QueueHidden(adUnitId, rewarded, seconds, show);
            QueueHidden(adUnitId, rewarded, seconds, show);
            break;
        case ShowKind::DisplayFailThenHidden:
            QueueDisplayFailed(adUnitId, rewarded, outcome.code, show);
            // The failure has already set the unit to Idle, so this hidden is a bare extra event.
            QueueHidden(adUnitId, rewarded, 0, show);
            break;
        case ShowKind::NeverEnds:
            // With no hidden queued the unit stays Showing, and further shows fail with
            // AlreadyShowing, until UserClose ends it.
            displayed();
            break;
    }
}

void RecordingAdSdk::UserClose(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Showing) return;
    const uint64_t show = it->second.show;
    // What the show had still to say (a reward not yet granted, its own hidden) no longer comes.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) {
                                      return p.show == show && p.due > Now() + Engine::kTimeEpsilon;
                                  }),
                   pending_.end());
    // Entries already due, such as displayed and revenue, were kept and have lower sequence
    // numbers, so they still come before this hidden. A 5 s video closed at 2 s loses its reward
    // and hidden at 5 and gets this hidden at 2.
    QueueHidden(adUnitId, it->second.rewarded, 0, show);
}

void RecordingAdSdk::UserClick(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Showing) return;
    const bool rewarded = it->second.rewarded;
    Queue(0, [this, adUnitId, rewarded] {
        EventsOf(rewarded).OnAdClickedEvent.Raise(adUnitId, units_[adUnitId].loaded);
    });
}

// ----- banners -----

void RecordingAdSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner", adUnitId, {"bottom_center"});
    // Creating a banner that already exists keeps its extras, colour and shown state and sets only
    // the position.
    BannerState& banner = banners_[adUnitId];
    banner.position = position;
}

void RecordingAdSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
    Record("SetBannerExtraParameter", adUnitId, {key, value});
    auto it = banners_.find(adUnitId);
    // Without a banner the call is still recorded, but the value is not kept.
    if (it != banners_.end()) it->second.extras[key] = value;
}

void RecordingAdSdk::SetBannerBackgroundColor(const std::string& adUnitId, BannerColor color) {
    Record("SetBannerBackgroundColor", adUnitId,
           {std::to_string(color.r), std::to_string(color.g), std::to_string(color.b),
            std::to_string(color.a)});
    auto it = banners_.find(adUnitId);
    if (it != banners_.end()) it->second.background = color;
}

// Runs as a chain: each delivery queues the next one, so an interval of 10 pays at about 10, 20
// and 30 s for as long as the banner is shown. The amounts come from defaultLoad, not from a
// unit's scripted loads.
void RecordingAdSdk::QueueBannerRevenue(const std::string& adUnitId) {
    Queue(
        bannerRevenueInterval,
        [this, adUnitId] {
            auto it = banners_.find(adUnitId);
            if (it == banners_.end() || !it->second.shown) return;
            AdInfo info;
            info.AdUnitIdentifier = adUnitId;
            info.AdFormat = "banner";
            info.NetworkName = defaultLoad.network;
            info.CreativeIdentifier = defaultLoad.creative;
            info.NetworkPlacement = defaultLoad.networkPlacement;
            info.Revenue = defaultLoad.revenue;
            // Queued before the event, so that a subscriber which hides or destroys the banner in
            // its callback also withdraws the next payment.
            QueueBannerRevenue(adUnitId);
            OnBannerAdRevenuePaidEvent.Raise(adUnitId, info);
        },
        0, adUnitId);
}

void RecordingAdSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    auto it = banners_.find(adUnitId);
    // Showing a shown banner must not start a second revenue chain.
    if (it == banners_.end() || it->second.shown) return;
    it->second.shown = true;
    QueueBannerRevenue(adUnitId);
    OnBannerShown(adUnitId, true);
}

void RecordingAdSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", adUnitId);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end() || !it->second.shown) return;
    it->second.shown = false;
    // Withdraws the running chain. Otherwise a hide followed by a quick show would leave the old
    // entry to find the banner shown again, and two chains would pay side by side.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.bannerUnit == adUnitId; }),
                   pending_.end());
    OnBannerShown(adUnitId, false);
}

void RecordingAdSdk::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner", adUnitId);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    const bool wasShown = it->second.shown;
    banners_.erase(it);
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.bannerUnit == adUnitId; }),
                   pending_.end());
    // A banner that was hidden already reported it, so the subclass gets one `false` for each
    // `true`.
    if (wasShown) OnBannerShown(adUnitId, false);
}

} // namespace Sdk::Ads
