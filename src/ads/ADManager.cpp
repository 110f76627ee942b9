/*
 * Builds loader lists from the ad configuration and runs full-screen and banner ads through them.
 * Initialize awaits the configuration, copies it and subscribes to the SDK's start event; that
 * event leads to OnSdkStarted, which fills the lists that TryShow and TryShowBanner search in
 * configuration order. A full-screen show ends in one completion wrapper, which resets the music
 * hook and isADShowing before the caller hears the result. Banner state lives in the IsShowing
 * flag of each loader.
 */
#include "src/ads/ADManager.h"

#include <exception>

#include "sdk/ads/AdServices.h"
#include "src/account/UDIDManager.h"
#include "src/ads/ADConfigManager.h"
#include "src/ads/ADHelper.h"
#include "src/ads/AdConfigHelper.h"
#include "src/ads/AdIDItem.h"
#include "src/ads/MediatedADLoader.h"
#include "src/ads/MediatedBannerLoader.h"
#include "src/ads/MediationPlatform.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/Tracker.h"

namespace Pelk::Ads {

namespace {

// Runs one analytics call of the ad flow; its error is reported and the flow goes on, so a failing
// analytics service never keeps a show from its completion.
template <class Send> void Reported(Send&& send) {
    try {
        send();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

// The event name to the attribution SDK, the social channel and the app-platform analytics, in this
// order; the attribution SDK's errors reach this caller, the analytics' the facade ignores.
void SendThreeWays(const std::string& eventName) {
    // Each send has its own guard, so an error in one channel does not skip the channels after it.
    Reported([&] { Tracker::SendAttribution(eventName); });
    Reported([&] { Tracker::SendSocial(eventName); });
    Reported([&] { Tracker::SendPlatformAnalytics([eventName] { return eventName; }); });
}

} // namespace

ADManager::~ADManager() {
    // The subscribed handler captures this, so it must not outlive the manager.
    if (unsubscribeStart) unsubscribeStart();
}

Engine::Task<void> ADManager::Initialize(bool InitBanner) {
    // Only a faulted start is replaced by a new one. A call that shares the existing task has its
    // InitBanner ignored.
    if (initializing && !initializing->IsFaulted()) return *initializing;
    initializing = InitializeOnce(InitBanner);
    return *initializing;
}

Engine::Task<void> ADManager::InitializeOnce(bool InitBanner) {
    co_await ADConfigManager::Instance().DidFinishLaunch();
    ConfigUpdated();
    std::shared_ptr<Sdk::Ads::AdMediationSdk> sdk = Sdk::Ads::AdServices::Current().sdk;
    // Subscribing comes before Init below, so a start event raised during Init is not missed. A
    // set unsubscribeStart also marks the subscription as made: a start retried after a failure
    // keeps the first handler, with the InitBanner it captured.
    if (sdk && !unsubscribeStart) {
        auto id = sdk->OnSdkInitializedEvent.Subscribe(
            [this, InitBanner](const Sdk::Ads::SdkConfiguration&) { OnSdkStarted(InitBanner); });
        // Holding the shared pointer keeps the SDK object alive until the unsubscribe has run.
        unsubscribeStart = [sdk, id] { sdk->OnSdkInitializedEvent.Unsubscribe(id); };
    }
    MediationPlatform::Instance().Init(Pelk::Global::UDIDManager::UDID());
    ADHelper::Init();
}

void ADManager::OnSdkStarted(bool InitBanner) {
    // The generators append to their lists, so a repeated start event would otherwise add every
    // loader twice.
    if (initFinish) return;
    initFinish = true;
    // Consent given before the SDK started was only stored; it is handed over here, before any
    // loader is built.
    if (hasUserConsent)
        if (auto* sdk = Sdk::Ads::AdServices::Sdk()) sdk->SetHasUserConsent(*hasUserConsent);
    GenerateManualADLoaders();
    GeneratePassiveADLoaders();
    if (InitBanner) GenerateBannerLoaders();
}

// Replaces the stored configuration only; loaders that already exist are not rebuilt.
void ADManager::ConfigUpdated() { config = ADConfigManager::Instance().config; }

void ADManager::GenerateManualADLoaders() {
    if (config) GenerateLoaders(config->ManualAd, ADPlacement::Manual, manualADLoaders);
}

void ADManager::GeneratePassiveADLoaders() {
    if (config) GenerateLoaders(config->PassiveAd, ADPlacement::Passive, passiveADLoaders);
}

// Appends loaders in the order of the mediation list, and that order is the priority in TryShow,
// which takes the first ready one. Null entries, unknown sources and unverified ids are skipped
// one by one, so a bad entry does not stop the rest.
void ADManager::GenerateLoaders(const std::optional<ADConfigItem>& part, ADPlacement placement,
                                std::vector<std::unique_ptr<BaseADLoader>>& into) {
    if (!part || !part->Mediation || part->Mediation->empty()) return;
    for (const std::optional<ADMediationItem>& item : *part->Mediation) {
        if (!item) continue;
        const ADSource* source = item->ADSource();
        if (!source || source != &ADSource::Mediation()) continue;
        std::optional<AdIDItem> entry;
        const ADType type = item->ADType();
        // The entry's type, not the placement, picks the id list: type 1 inside the passive part
        // still yields a rewarded-video loader, filed under Passive.
        if (type == ADType::Interstitial)
            entry = AdIDItem::ConvertFrom(part->Interstitial, source->name);
        else if (type == ADType::RewardedVideo)
            entry = AdIDItem::ConvertFrom(part->RewardVideo, source->name);
        else
            continue;
        // A missing id or check value becomes an empty string, which VerifyId rejects, so
        // *entry->id below always holds a value.
        if (!entry ||
            !AdConfigHelper::VerifyId(entry->id.value_or(""), entry->checkID.value_or("")))
            continue;
        into.push_back(std::make_unique<MediatedADLoader>(placement, type, *entry->id));
    }
}

void ADManager::GenerateBannerLoaders() {
    if (!config || !config->BannerAd) return;
    const BannerConfigItem& part = *config->BannerAd;
    if (!part.Mediation || part.Mediation->empty()) return;
    for (const std::optional<ADMediationItem>& item : *part.Mediation) {
        if (!item) continue;
        const ADSource* source = item->ADSource();
        if (!source || source != &ADSource::Mediation() || item->ADType() != ADType::Banner)
            continue;
        std::optional<AdIDItem> entry = AdIDItem::ConvertFrom(part.BannerVideo, source->name);
        if (!entry ||
            !AdConfigHelper::VerifyId(entry->id.value_or(""), entry->checkID.value_or("")))
            continue;
        bannerLoaders.push_back(std::make_unique<MediatedBannerLoader>(*entry->id));
    }
}

void ADManager::TryShow(ADPlacement adPlacement, std::function<void(bool)> closeHandler,
                        std::function<void()> displayCallback,
                        std::function<void()> manualNotReadyCallback) {
    // Calling an empty std::function throws, so a missing handler is replaced by one that does
    // nothing.
    if (!closeHandler) closeHandler = [](bool) {};
    // The flag and the music hook are reset before closeHandler runs, so a handler that asks for
    // another ad does not have its new state overwritten afterwards.
    auto completion = [this, closeHandler = std::move(closeHandler)](bool result) {
        if (OnBgmNeedPause) OnBgmNeedPause(false);
        isADShowing = false;
        closeHandler(result);
    };
    // The prefix makes names such as "manual_ad_encount" and "passive_ad_impression".
    const std::string P = ToLogText(adPlacement);
    SendLog(P, "ad_play_encount");
    SendThreeWays(P + "_ad_encount");
    for (const std::unique_ptr<BaseADLoader>& loader : LoadersOf(adPlacement)) {
        if (!loader->IsReady()) continue;
        SendThreeWays(P + "_ad_impression");
        if (displayCallback) displayCallback();
        if (OnBgmNeedPause) OnBgmNeedPause(true);
        // Set before Show, because a loader that completes inside Show clears the flag, and
        // setting it later would leave it stuck at true.
        isADShowing = true;
        // The completion is moved away here, so the loop must end with this loader.
        loader->Show(std::move(completion));
        return;
    }
    SendLog(P, "encount_not_impression");
    // With no loader ready the close handler still hears false, before the not-ready callback,
    // which is for manual placements only.
    completion(false);
    if (adPlacement == ADPlacement::Manual && manualNotReadyCallback) manualNotReadyCallback();
}

bool ADManager::IsReady(ADPlacement adPlacement) {
    for (const std::unique_ptr<BaseADLoader>& loader : LoadersOf(adPlacement))
        if (loader->IsReady()) return true;
    return false;
}

bool ADManager::TryShowBanner() {
    for (const std::unique_ptr<BaseBannerLoader>& loader : bannerLoaders) {
        if (!loader->IsReady()) continue;
        // True means that this call put a banner up; a first ready loader that is already showing
        // gives false.
        if (loader->IsShowing) return false;
        loader->ShowBanner();
        loader->IsShowing = true;
        return true;
    }
    return false;
}

void ADManager::HideBanner() {
    // Hides every loader's banner without checking readiness or the flag, so repeated calls reach
    // the loaders each time.
    for (const std::unique_ptr<BaseBannerLoader>& loader : bannerLoaders) {
        loader->HideBanner();
        loader->IsShowing = false;
    }
}

void ADManager::DestroyBanner() {
    for (const std::unique_ptr<BaseBannerLoader>& loader : bannerLoaders) {
        // Only ready loaders are unregistered, and the loader objects stay in the list.
        if (!loader->IsReady()) continue;
        loader->AntiRegistered();
        loader->IsShowing = false;
    }
}

bool ADManager::IsBannerShowing() {
    for (const std::unique_ptr<BaseBannerLoader>& loader : bannerLoaders)
        if (loader->IsShowing) return true;
    return false;
}

bool ADManager::IsBannerReady() {
    for (const std::unique_ptr<BaseBannerLoader>& loader : bannerLoaders)
        if (loader->IsReady()) return true;
    return false;
}

void ADManager::SetHasUserConsent(bool consent) {
    // Always stored, so that a choice made before the SDK start is applied by OnSdkStarted.
    hasUserConsent = consent;
    if (initFinish)
        if (auto* sdk = Sdk::Ads::AdServices::Sdk()) sdk->SetHasUserConsent(consent);
}

void ADManager::SendLog(const std::string& eventName, const std::string& label) {
    Reported([&] { Tracker::SendStr("ad", eventName, label); });
}

void ADManager::SendLog(const std::string& eventName, const std::string& label,
                        const std::optional<std::string>& platform,
                        const std::optional<std::string>& mediation,
                        const std::optional<std::string>& ilrd) {
    Reported([&] {
        // Built inside the guarded call, so an error here is reported too. Absent values are sent
        // as empty strings, which keeps all three keys in every event.
        Tracker::Extras extra = Tracker::Extras::object();
        extra["ad_platform"] = platform.value_or("");
        extra["ad_mediation"] = mediation.value_or("");
        extra["ad_ird"] = ilrd.value_or("");
        Tracker::SendStr("ad", eventName, label, std::nullopt, std::move(extra));
    });
}

} // namespace Pelk::Ads
