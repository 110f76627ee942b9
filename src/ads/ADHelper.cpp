/*
 * Decides whether an ad may appear and wraps the request in bookkeeping before passing it to
 * ADManager. The placement overloads of TryShow lead to the general one, whose display and
 * completion callbacks run DisplayStep and CloseStep. Those two update the counters in saveModel
 * and the real-time stamps, and PassiveGateOpen reads the stamps back through NearestAdCloseTs, so
 * an ad of either kind delays the next interstitial. Load has to run before counting works:
 * without a model the counters read 0 and writes are dropped, while the stamps still move. The
 * banner ignores the stamps and depends on the skip right and a hide counter.
 */
#include "src/ads/ADHelper.h"

#include <algorithm>
#include <exception>

#include "engine/loop/Time.h"
#include "sdk/ads/AdServices.h"
#include "src/account/ABManager.h"
#include "src/account/PrivilegeManager.h"
#include "src/ads/ADManager.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/GameUtilities.h"
#include "src/foundation/NotificationCenter.h"
#include "src/foundation/SaveHelper.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/platform/Tracker.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingManager.h"
#include "src/ui/WeakTipDialog.h"

namespace Pelk::Ads {

namespace {

// Constructed during static initialization, so the save pass knows this step without a call from
// Init.
const Game::Helper::SaveHelper::Registration registration{Game::Helper::SaveHelper::Step::ADHelper,
                                                          [] { ADHelper::Save(); }};

void ShowNoAdTip() {
    try {
        if (WeakTipDialog* tip = DialogManager::GetDialog<WeakTipDialog>()) {
            tip->SetDescribe("error_no_ad");
            tip->Show();
        }
    } catch (...) {
        // Without the tip's template the player still hears the error sound.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
    // Outside the try, so the sound follows a shown tip, a null dialog and an exception alike.
    Game::Helper::GameHelper::PlayClickErrorSoundAndVibration();
}

// The life-cycle presenter's state; outside play, where no presenter can exist, the app counts as in
// the foreground, the presenter's own start value.
bool Foreground() {
    AppStatusPresenter* presenter = AppStatusPresenter::Instance();
    return !presenter || presenter->IsForegroundState();
}
// The first check makes the privilege manager, so that the save pass keeps its document from the
// first background on.
bool SkipAds() {
    // An installed hook replaces the privilege manager entirely; this path then does not create
    // it.
    if (ADHelper::SkipPassiveAD) return ADHelper::SkipPassiveAD();
    return Pelk::Global::PrivilegeManager::Instance().SkipPassiveAD();
}
int Games() { return ADHelper::GameCount ? ADHelper::GameCount() : 0; }

} // namespace

std::function<void()> ADHelper::DefaultManualNotReadyCallback = ShowNoAdTip;

// The event is built on the first call, so a subscriber in another file's static initializer does
// not depend on initialization order.
Engine::Event<bool>& ADHelper::OnBannerShow() {
    static Engine::Event<bool> event;
    return event;
}

// The model is emptied, not zeroed, so counting stays off until the next Load. The -999 stamps
// stand for "no ad yet": at real time 0 the elapsed time is already 999, which passes an interval
// of 60.
void ADHelper::ResetState() {
    saveModel.reset();
    bannerTempHideTimes = 0;
    ManualADRewardRealtimeSinceStartup = -999;
    LastADShowTime = 0;
    PassiveADClosedRealtimeSinceStartup = -999;
    NoADDialogNeedDisplayTs = 0;
    DefaultManualNotReadyCallback = ShowNoAdTip;
    OnBannerShow().Clear();
}

float ADHelper::RealTime() { return static_cast<float>(Engine::Time::realtimeSinceStartup()); }

void ADHelper::Init() {
    Load();
    // The banner's height on screen depends on the screen as the ad SDK reports it.
    Pelk::Utility::GameUtilities::SetBannerSource(
        {.isBannerShowing = [] { return IsBannerShowing(); },
         .screenDensity =
             [] {
                 // The SDK is looked up when the value is asked for, so Init may run before it
                 // exists; until then the density is 0 and the device is no tablet.
                 const Sdk::Ads::AdMediationSdk* sdk = Sdk::Ads::AdServices::Sdk();
                 return sdk ? sdk->GetScreenDensity() : 0.0f;
             },
         .isTablet =
             [] {
                 const Sdk::Ads::AdMediationSdk* sdk = Sdk::Ads::AdServices::Sdk();
                 return sdk && sdk->IsTablet();
             }});
}

// Replaces the counters in memory, so a second call drops what was counted since the last Save.
void ADHelper::Load() { saveModel = SAVE_KEY.Load(SaveModel{}); }

void ADHelper::Save() {
    // Without a loaded model nothing is written, which leaves the stored document as it was.
    if (saveModel) SAVE_KEY.Save(*saveModel);
}

// ----- showing -----

bool ADHelper::PassiveGateOpen(PassiveADPlacementType type) {
    // These two checks apply to the debug placement too. In the background the function returns
    // before SkipAds can create the privilege manager.
    if (!Foreground()) return false;
    if (SkipAds()) return false;
    const float now = RealTime();
    const float interval = static_cast<float>(Game::Manager::ABManager::PassiveADSecondInterval());
    switch (type) {
        // InnerGame also waits one interval from start-up. With an interval of 60 and no ad yet,
        // at 40 the elapsed time is 1039 but 40 >= 60 fails, so the gate stays closed; GameOver
        // would pass its time check then. With a stamp at 150, both placements wait until 210.
        case PassiveADPlacementType::InnerGame:
            return Games() >= Game::Manager::ABManager::InnerGamePassiveADOpenGameCount() &&
                   now >= interval && now - NearestAdCloseTs() >= interval;
        case PassiveADPlacementType::GameOver:
            return Games() >= Game::Manager::ABManager::PassiveADOpenGameCount() &&
                   now - NearestAdCloseTs() >= interval;
        case PassiveADPlacementType::debug:
            return true;
    }
    return false;
}

void ADHelper::TryShow(PassiveADPlacementType type, std::function<void(bool)> closeHandler,
                       std::function<void()> displayCallback,
                       std::function<void()> manualNotReadyCallback) {
    if (PassiveGateOpen(type)) {
        // The callbacks are moved only in this branch, which returns, so the code below still
        // holds them intact.
        TryShow(ADPlacement::Passive, std::move(closeHandler), std::move(displayCallback),
                std::move(manualNotReadyCallback),
                Pelk::Utility::BaseExtension::ToDescription(type));
        return;
    }
    // Closed by the policy: the caller goes on as after a closed ad; nothing is counted or logged.
    if (displayCallback) displayCallback();
    // Both callbacks run before TryShow returns, display first. The stamps do not move, so the
    // interval keeps counting from the last displayed ad.
    if (closeHandler) closeHandler(true);
}

void ADHelper::TryShow(ManualADPlacementType type, std::function<void(bool)> closeHandler,
                       std::function<void()> displayCallback,
                       std::function<void()> manualNotReadyCallback) {
    // Manual ads pass no gate: the skip right, the games played and the interval do not hold them
    // back.
    TryShow(ADPlacement::Manual, std::move(closeHandler), std::move(displayCallback),
            std::move(manualNotReadyCallback), Pelk::Utility::BaseExtension::ToDescription(type));
}

void ADHelper::TryShow(ADPlacement adPlacement, std::function<void(bool)> closeHandler,
                       std::function<void()> displayCallback,
                       std::function<void()> manualNotReadyCallback,
                       const std::optional<std::string>& refer) {
    ADManager& manager = ADManager::Instance();
    // Set only while empty, so a hook installed earlier stays in place.
    if (!manager.OnBgmNeedPause) manager.OnBgmNeedPause = [](bool need) { BGMNeedSilence(need); };
    // Calling an empty std::function throws, and the wrappers below call both handlers
    // unconditionally.
    if (!closeHandler) closeHandler = [](bool) {};
    if (!displayCallback) displayCallback = [] {};
    // A null or empty refer turns off the log only; counters and stamps still change.
    const bool logged = refer && !refer->empty();
    // The closures own their handlers and refer, so they stay valid if the ad outlives this call.
    auto display = [adPlacement, displayCallback = std::move(displayCallback), logged, refer] {
        displayCallback();
        DisplayStep(adPlacement);
        if (logged) SendGameADLog(adPlacement, GameADLogType::Display, refer);
    };
    auto completion = [adPlacement, closeHandler = std::move(closeHandler), logged,
                       refer](bool result) {
        // Runs before the caller's handler, which therefore sees the new counts and stamps. An
        // interstitial requested from inside the handler after a rewarded close is measured
        // against this close.
        CloseStep(adPlacement, result);
        closeHandler(result);
        if (logged)
            SendGameADLog(adPlacement, result ? GameADLogType::Rewarded : GameADLogType::Break,
                          refer);
    };
    // The default is copied now, so replacing it later does not affect a show already under way.
    if (!manualNotReadyCallback) manualNotReadyCallback = DefaultManualNotReadyCallback;
    manager.TryShow(adPlacement, std::move(completion), std::move(display),
                    std::move(manualNotReadyCallback));
}

// The stamp is set at display, so an ad that ends without a reward still starts the interval. With
// an interval of 60, an ad displayed at 100 holds interstitials until 160; if it closes at 130
// with a reward, CloseStep moves that to 190.
void ADHelper::DisplayStep(ADPlacement adPlacement) {
    if (saveModel) {
        if (adPlacement == ADPlacement::Passive)
            ++saveModel->totalImpressionPassiveADCount;
        else
            ++saveModel->totalImpressionManualADCount;
    }
    // A millisecond timestamp, on a different scale from the real-time stamps below; the two must
    // not be compared.
    LastADShowTime = static_cast<float>(Pelk::Utility::BaseUtilities::GetMillisecondTimestamp());
    if (adPlacement == ADPlacement::Passive)
        PassiveADClosedRealtimeSinceStartup = RealTime();
    else
        ManualADRewardRealtimeSinceStartup = RealTime();
}

void ADHelper::CloseStep(ADPlacement adPlacement, bool isReward) {
    // Without a reward the watched counters stay as they are and the stamp from DisplayStep
    // stands.
    if (!isReward) return;
    if (adPlacement == ADPlacement::Passive) {
        if (saveModel) ++saveModel->totalWatchedPassiveADCount;
        PassiveADClosedRealtimeSinceStartup = RealTime();
    } else {
        if (saveModel) ++saveModel->totalWatchedManualADCount;
        ManualADRewardRealtimeSinceStartup = RealTime();
    }
}

void ADHelper::SendGameADLog(ADPlacement adPlacement, GameADLogType type,
                             const std::optional<std::string>& refer) {
    // Only null stops here; TryShow filters out empty strings itself, so a direct caller's empty
    // refer is sent.
    if (!refer) return;
    std::string label;
    if (adPlacement == ADPlacement::Passive && type == GameADLogType::Rewarded)
        label = "watch_done";
    else if (type == GameADLogType::Rewarded)
        label = "rewarded";
    else if (type == GameADLogType::Break)
        label = "break";
    else if (type == GameADLogType::ADVoucher)
        label = "ad_voucher";
    else
        label = "display";
    // An analytics error is reported and the show's completion goes on.
    try {
        Tracker::SendStr(Tracker::ToDescription(Tracker::Category::GAME_AD),
                         adPlacement == ADPlacement::Passive ? "passive" : "manual", label,
                         std::nullopt, Tracker::Extras{{"refer", *refer}});
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

void ADHelper::BGMNeedSilence(bool needSilence) {
    using Game::Manager::SettingManager;
    // The settings change before the notification goes out, so an observer that reads them finds
    // the new state. The payload is the text "True" or "False", not a bool.
    SettingManager::NeedTempChangeBgmNeedSilence(needSilence);
    SettingManager::NeedTempChangeSoundEffectNeedSilence(needSilence);
    SettingManager::NeedTempChangeVibrationNeedSilence(needSilence);
    Game::Manager::NotificationCenter::DefaultCenter().PostNotification(
        Game::Manager::NotificationCenter::Name::NeedSilence,
        {std::string(needSilence ? "True" : "False")});
}

// ----- banner -----

bool ADHelper::TryShowBanner(bool isTemp) {
    // Undoes one temporary hide. After two HideBanner(true) calls the counter is 2: the first
    // temporary show leaves 1 and returns false, the second reaches 0 and goes on. The floor of 0
    // keeps a surplus show from cancelling a later hide. A call with isTemp false leaves the
    // counter alone but is still blocked by it.
    if (isTemp) bannerTempHideTimes = std::max(bannerTempHideTimes - 1, 0);
    if (bannerTempHideTimes > 0 || SkipAds()) return false;
    ADManager& manager = ADManager::Instance();
    // Already visible counts as success, without raising the event again.
    if (manager.IsBannerShowing()) return true;
    if (!manager.IsBannerReady()) return false;
    // The available time is on the unscaled clock and must have strictly passed; until then the
    // manager is not asked to show.
    if (Engine::Time::unscaledTime() <= manager.bannerAvailableTime || !manager.TryShowBanner())
        return false;
    OnBannerShow().Raise(true);
    return true;
}

void ADHelper::HideBanner(bool isTemp) {
    // Counted before the visibility check, so a temporary hide with no banner on screen still
    // blocks later shows.
    if (isTemp) ++bannerTempHideTimes;
    ADManager& manager = ADManager::Instance();
    if (!manager.IsBannerShowing()) return;
    manager.HideBanner();
    OnBannerShow().Raise(false);
}

bool ADHelper::IsBannerShowing() { return ADManager::Instance().IsBannerShowing(); }
bool ADHelper::IsBannerReady() { return ADManager::Instance().IsBannerReady(); }
float ADHelper::BannerAvailableTime() { return ADManager::Instance().bannerAvailableTime; }
void ADHelper::SetBannerAvailableTime(float ts) { ADManager::Instance().bannerAvailableTime = ts; }

void ADHelper::DestroyBanner() {
    ADManager::Instance().DestroyBanner();
    // Raised even when no banner was showing, unlike in HideBanner, so subscribers must accept a
    // repeated false.
    OnBannerShow().Raise(false);
}

bool ADHelper::IsReady(ADPlacement adPlacement) {
    return ADManager::Instance().IsReady(adPlacement);
}
// Restarts the interstitial interval as if one had just closed, without touching the counters.
void ADHelper::ResetPassiveTime() { PassiveADClosedRealtimeSinceStartup = RealTime(); }

// ----- counters -----

int32_t ADHelper::TotalWatchedManualADCount() {
    return saveModel ? saveModel->totalWatchedManualADCount : 0;
}
void ADHelper::SetTotalWatchedManualADCount(int32_t v) {
    // A value set before Load is dropped, not kept for later; the other setters do the same.
    if (saveModel) saveModel->totalWatchedManualADCount = v;
}
int32_t ADHelper::TotalWatchedPassiveADCount() {
    return saveModel ? saveModel->totalWatchedPassiveADCount : 0;
}
void ADHelper::SetTotalWatchedPassiveADCount(int32_t v) {
    if (saveModel) saveModel->totalWatchedPassiveADCount = v;
}
int32_t ADHelper::TotalImpressionManualADCount() {
    return saveModel ? saveModel->totalImpressionManualADCount : 0;
}
void ADHelper::SetTotalImpressionManualADCount(int32_t v) {
    if (saveModel) saveModel->totalImpressionManualADCount = v;
}
int32_t ADHelper::TotalImpressionPassiveADCount() {
    return saveModel ? saveModel->totalImpressionPassiveADCount : 0;
}
void ADHelper::SetTotalImpressionPassiveADCount(int32_t v) {
    if (saveModel) saveModel->totalImpressionPassiveADCount = v;
}
int32_t ADHelper::ManualADRewardedByVoucherCount() {
    return saveModel ? saveModel->manualADRewardedByVoucherCount : 0;
}
void ADHelper::SetManualADRewardedByVoucherCount(int32_t v) {
    if (saveModel) saveModel->manualADRewardedByVoucherCount = v;
}
int32_t ADHelper::TotalWatchedADCount() {
    // Rewards by voucher have their own counter and are not added here.
    return TotalWatchedManualADCount() + TotalWatchedPassiveADCount();
}
int32_t ADHelper::TotalImpressionADCount() {
    return TotalImpressionManualADCount() + TotalImpressionPassiveADCount();
}
float ADHelper::NearestAdCloseTs() {
    // The later stamp of the two kinds wins: a manual ad at 300 and an interstitial at 250 give
    // 300. Before the first ad both are -999.
    return std::max(ManualADRewardRealtimeSinceStartup, PassiveADClosedRealtimeSinceStartup);
}

} // namespace Pelk::Ads
