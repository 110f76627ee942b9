/*
 * Drives one ad unit through load, show and reload by the SDK's callbacks. The constructor
 * subscribes and starts the first load; each callback is filtered by ad unit id before it touches
 * state. A show parks its completion in closeHandler until the hidden or display-failed callback
 * takes it, and both of those request the next load. The callbacks also keep currentAdInfo and
 * netWorkName, which the base class reads through GetIlrd and GetPlatform when it writes a log.
 */
#include "src/ads/MediatedADLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/rx/Observable.h"
#include "sdk/ads/AdServices.h"
#include "sdk/platform/SdkServices.h"
#include "src/ads/ADManager.h"
#include "src/ads/MediationPlatform.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::Ads {

namespace {

using Sdk::Ads::AdInfo;
using Sdk::Ads::ErrorInfo;

Engine::Json TextOrNull(const std::string& text) { return Engine::Json(text); }

std::string ErrorLabel(const std::string& source, int code) {
    if (code == Sdk::Ads::ErrorCode::NoFill) return "rewarded_video_error_" + source + "_no_fill";
    return "rewarded_video_error_" + source + "_" + Sdk::Ads::ErrorCodeName(code);
}

// Runs one reporting step; its error is reported and the ad flow goes on.
template <class F> void Reported(F&& step) {
    // Catches everything, so an exception from a reporting service does not travel back into the
    // SDK callback that triggered it.
    try {
        step();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace

MediatedADLoader::MediatedADLoader(ADPlacement placement, ADType type, const std::string& adUnitId)
    : BaseADLoader(placement, type, adUnitId, ADSource::Mediation().name, true),
      sdk(Sdk::Ads::AdServices::Current().sdk) {
    // The base constructor has already stored the id under the matching type. With an empty id
    // nothing is subscribed or loaded.
    if (type == ADType::RewardedVideo && !RewardedAdUnitId().empty()) InitializeRewardedAds();
    if (type == ADType::Interstitial && !InterstitialAdUnitId().empty())
        InitializeInterstitialAds();
}

// The pending timer and the subscribed handlers all hold this, so both must be gone before the
// members are destroyed.
MediatedADLoader::~MediatedADLoader() {
    retryTimer.Dispose();
    AntiRegistered();
}

double MediatedADLoader::RetryDelaySeconds(int attempt) {
    // One failure gives 2 s, three give 8 s, six give 64 s, and the cap keeps a ninth at 64 s as
    // well.
    return std::pow(2.0, std::min(6, attempt));
}

std::string MediatedADLoader::OwnId() const {
    if (Type == ADType::RewardedVideo) return RewardedAdUnitId();
    if (Type == ADType::Interstitial) return InterstitialAdUnitId();
    return {};
}

bool MediatedADLoader::Mine(const std::string& adUnitId) const {
    const std::string own = OwnId();
    // An empty own id matches nothing, not even a callback that carries an empty id.
    return !own.empty() && adUnitId == own;
}

void MediatedADLoader::InitializeRewardedAds() {
    if (!sdk) return;
    // Subscribing comes before the load so that the result of this first load finds its handlers
    // in place.
    Subscribe(sdk->Rewarded, true);
    LoadRewardedAd();
}

void MediatedADLoader::InitializeInterstitialAds() {
    if (!sdk) return;
    Subscribe(sdk->Interstitial, false);
    LoadInterstitial();
}

void MediatedADLoader::Subscribe(Sdk::Ads::FullscreenAdEvents& events, bool rewarded) {
    // Subscribes one handler and records its removal in the same step, so AntiRegistered undoes
    // exactly what was added. The removal refers to the event by reference; the event belongs to
    // the SDK object, which the shared pointer in sdk keeps alive.
    auto add = [this](auto& event, auto handler) {
        auto id = event.Subscribe(std::move(handler));
        unsubscribe.push_back([&event, id] { event.Unsubscribe(id); });
    };
    add(events.OnAdLoadedEvent, [this](const std::string& unit, const AdInfo& info) {
        if (Mine(unit)) OnLoaded(info);
    });
    add(events.OnAdLoadFailedEvent, [this](const std::string& unit, const ErrorInfo& error) {
        if (Mine(unit)) OnLoadFailed(error);
    });
    add(events.OnAdDisplayedEvent, [this](const std::string& unit, const AdInfo& info) {
        if (Mine(unit)) currentAdInfo = info;
    });
    add(events.OnAdClickedEvent, [](const std::string&, const AdInfo&) {});
    if (rewarded) {
        add(events.OnAdRevenuePaidEvent, [this](const std::string& unit, const AdInfo& info) {
            if (Mine(unit)) OnRevenuePaid(info);
        });
    }
    add(events.OnAdHiddenEvent, [this](const std::string& unit, const AdInfo& info) {
        if (Mine(unit)) OnHidden(info);
    });
    add(events.OnAdDisplayFailedEvent,
        [this](const std::string& unit, const ErrorInfo& error, const AdInfo& info) {
            if (Mine(unit)) OnDisplayFailed(error, info);
        });
    if (rewarded) {
        add(events.OnAdReceivedRewardEvent,
            [this](const std::string& unit, const Sdk::Ads::Reward&, const AdInfo& info) {
                if (!Mine(unit)) return;
                currentAdInfo = info;
                // The reward is only noted here. The completion waits for the hidden callback,
                // which passes this flag on as its result.
                isRewardedAdReceivedReward = true;
            });
    } else {
        add(events.OnAdRevenuePaidEvent, [this](const std::string& unit, const AdInfo& info) {
            if (Mine(unit)) OnRevenuePaid(info);
        });
    }
}

void MediatedADLoader::AntiRegistered() {
    for (auto& remove : unsubscribe) remove();
    // Clearing the list makes a second call harmless, as when the destructor follows an explicit
    // AntiRegistered.
    unsubscribe.clear();
}

bool MediatedADLoader::IsRewardedAdReady() {
    // Without an id or an SDK the answer is false and the SDK is not asked.
    if (RewardedAdUnitId().empty() || !sdk) return false;
    return sdk->IsRewardedAdReady(RewardedAdUnitId());
}

bool MediatedADLoader::IsInterstitialReady() {
    if (InterstitialAdUnitId().empty() || !sdk) return false;
    return sdk->IsInterstitialReady(InterstitialAdUnitId());
}

void MediatedADLoader::ShowRewardedAd(std::function<void(bool)> handler) {
    if (RewardedAdUnitId().empty() || !sdk) return;
    // The handler is stored and the flag reset before the SDK is called, so a callback arriving
    // during that call already finds the state of this show. Without the reset, a reward from an
    // earlier show would count for this one.
    closeHandler = std::move(handler);
    isRewardedAdReceivedReward = false;
    sdk->ShowRewardedAd(RewardedAdUnitId(), std::nullopt, std::nullopt);
}

void MediatedADLoader::ShowInterstitial(std::function<void(bool)> handler) {
    if (InterstitialAdUnitId().empty() || !sdk) return;
    closeHandler = std::move(handler);
    sdk->ShowInterstitial(InterstitialAdUnitId(), std::nullopt, std::nullopt);
}

void MediatedADLoader::LoadRewardedAd() {
    if (sdk) sdk->LoadRewardedAd(RewardedAdUnitId());
}

void MediatedADLoader::LoadInterstitial() {
    if (sdk) sdk->LoadInterstitial(InterstitialAdUnitId());
}

void MediatedADLoader::Load() {
    if (Type == ADType::RewardedVideo)
        LoadRewardedAd();
    else
        LoadInterstitial();
}

std::optional<std::string> MediatedADLoader::GetIlrd() {
    // There is no record until a callback has delivered ad information; afterwards it describes
    // the ad of the latest callback that stored some.
    if (!currentAdInfo) return std::nullopt;
    const AdInfo& info = *currentAdInfo;
    Engine::Json json = Engine::Json::object();
    json["adUnitIdentifier"] = TextOrNull(info.AdUnitIdentifier);
    json["networkName"] = TextOrNull(info.NetworkName);
    json["networkPlacement"] = TextOrNull(info.NetworkPlacement);
    json["creativeIdentifier"] = TextOrNull(info.CreativeIdentifier);
    // An absent placement is written as a JSON null, so the key is present in every record.
    json["placement"] = info.Placement ? Engine::Json(*info.Placement) : Engine::Json(nullptr);
    json["revenue"] = info.Revenue;
    return Engine::DumpJson(json);
}

void MediatedADLoader::Complete(bool result) {
    // The handler is taken out of the member first, so it may start another show and store a new
    // handler without that one being wiped here. The explicit null is needed because a moved-from
    // std::function has no specified content. A second call finds nothing to run.
    std::function<void(bool)> handler = std::move(closeHandler);
    closeHandler = nullptr;
    if (handler) handler(result);
}

void MediatedADLoader::OnLoaded(const AdInfo& info) {
    currentAdInfo = info;
    if (Type == ADType::RewardedVideo) {
        netWorkName = info.NetworkName;
        // A successful load ends the run of failures, so the next failure waits 2 s again.
        rewardedAdRetryAttempt = 0;
    } else {
        interstitialsRetryAttempt = 0;
    }
}

void MediatedADLoader::OnLoadFailed(const ErrorInfo& error) {
    ADManager::SendLog("ad_error", ErrorLabel(sourceName, error.Code));
    // A reference, so the increment below changes the member counter of this ad type.
    int& attempt =
        Type == ADType::RewardedVideo ? rewardedAdRetryAttempt : interstitialsRetryAttempt;
    if (Type == ADType::RewardedVideo) netWorkName.reset();
    attempt += 1;
    // Drops a retry that is still pending, leaving at most one timer. The count is raised before
    // the delay is computed, so the first failure uses attempt 1 and waits 2 s.
    retryTimer.Dispose();
    retryTimer = Engine::Observable::Timer(RetryDelaySeconds(attempt), Engine::TimeKind::Unscaled)
                     .Subscribe([this] { Load(); });
}

void MediatedADLoader::OnHidden(const AdInfo& info) {
    // The completion runs first: its "rewarded_video_finish" log still names the ad's network.
    Complete(Type == ADType::RewardedVideo ? isRewardedAdReceivedReward : true);
    if (Type == ADType::RewardedVideo) netWorkName.reset();
    currentAdInfo = info;
    Load();
}

void MediatedADLoader::OnDisplayFailed(const ErrorInfo& error, const AdInfo& info) {
    ADManager::SendLog("ad_error", ErrorLabel(info.NetworkName, error.Code));
    // The caller learns of the failed show before the next load is requested. That load starts at
    // once, without the retry pause, and the failure counter stays as it was.
    Complete(false);
    Load();
}

void MediatedADLoader::OnRevenuePaid(const AdInfo& info) {
    currentAdInfo = info;
    // Two separate steps, so an error in the revenue bridge does not keep the analytics event from
    // being sent. The return inside the second one leaves only its lambda.
    Reported([&] {
        if (auto bridge = Sdk::Ads::AdServices::Current().revenueBridge)
            bridge->ReportAdRevenue(info, kAttributionPlatform,
                                    MediationPlatform::Instance().UserID());
    });
    Reported([&] {
        auto analytics = Sdk::Services::Current().analytics;
        if (!analytics) return;
        analytics->LogEvent("ad_impression",
                            {{"ad_platform", std::string(MediationPlatform::kVendorName)},
                             {"ad_source", info.NetworkName},
                             {"ad_unit_name", info.AdUnitIdentifier},
                             {"ad_format", info.AdFormat},
                             {"value", info.Revenue},
                             {"currency", std::string("USD")}});
    });
}

} // namespace Pelk::Ads
