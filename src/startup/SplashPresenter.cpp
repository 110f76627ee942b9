/*
 * Runs the start-up from the splash's wake to the main scene. Awake sets up local services in
 * order, then Start detaches a chain of coroutines that passes one shared Chain from step to step.
 * Each step takes the ChainPtr by value, so the state outlives the splash scene, and progress is
 * drawn through a presenter reference that may have gone null. An error in a step is caught in
 * TryShowMainListAsync and leads by two timers to a dialog whose button runs the chain again on
 * the same Chain. Its flags are set only after a step succeeds, so a retry repeats what failed.
 */
#include "src/startup/SplashPresenter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/assets/Addressables.h"
#include "engine/assets/Resources.h"
#include "engine/async/Async.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/rx/Observable.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/ABManager.h"
#include "src/account/AppConfigManager.h"
#include "src/account/UDIDManager.h"
#include "src/ads/ADManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/LogHelper.h"
#include "src/foundation/SEPlayer.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinLoader.h"
#include "src/game/SoundPresenter.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/AppInitHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/PushManager.h"
#include "src/platform/PushNotificationManager.h"
#include "src/platform/QualityManager.h"
#include "src/platform/Tracker.h"
#include "src/platform/UniversalLog.h"
#include "src/game/GameCenter.h"
#include "src/startup/PromptManager.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/I18N.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/SettingManager.h"

using Engine::PlayerPrefs;
using Engine::Time;
using Pelk::Global::ExceptionHelper;
using Pelk::Global::URLHelper;
using ChainPtr = std::shared_ptr<SplashPresenter::Chain>;

namespace {

constexpr double kDayOneSeconds = 86400;
constexpr const char* kDayOneRetention = "day_one_retention";

// Seconds since the presenter woke, rounded to two decimals with ties to even.
double Duration(double initStartTime) {
    // Scales to hundredths, rounds to a whole number and scales back: 1.23456 s gives 123.456,
    // then 123, then 1.23. A tie such as 0.125 s gives 12.5, then 12, then 0.12.
    return std::nearbyint((Time::realtimeSinceStartup() - initStartTime) * 100) / 100;
}

Tracker::Extras DurationExtras(double initStartTime) {
    // Two different clocks: "duration" counts from the presenter's wake and is rounded,
    // "real_duration" is the unrounded engine time, so it also holds the time before the splash
    // woke.
    return {{"duration", Duration(initStartTime)},
            {"real_duration", static_cast<float>(Time::realtimeSinceStartup())}};
}

// Crash reporting must never stop the start-up: an error of its service is dropped.
void SetCrashReportUserId(const std::string& id) {
    try {
        // With no crash reporting service the id is simply not set.
        if (auto service = Sdk::Services::Current().crashReporting) service->SetUserId(id);
    } catch (...) {}
}

void SendSplashException(const std::string& label) {
    Tracker::SendStr(Tracker::ToDescription(Tracker::Category::SPLASH), "exception", label);
}

// Runs a bookkeeping step; an error is reported and the start-up goes on.
template <class F> void NonFatal(F&& step) {
    // Catches everything, so the code after a NonFatal call runs whether or not the step worked.
    // Use it only for steps whose result nothing later depends on.
    try {
        step();
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace

// ---- The wake sequence ----

void SplashPresenter::Awake() {
    // Must come before any RefreshProgress call, which reaches the bar through this reference.
    chain_->presenter = this;
    WakeUp();
}

void SplashPresenter::WakeUp() {
    // A std::exception from one step skips the steps after it but leaves Awake normally, so a
    // failed set-up is logged and does not open the retry dialog. Steps that others rely on belong
    // early in the list.
    try {
        // Both times are set once per wake and are not reset by a retry, so the reported durations
        // include failed attempts and the time spent in the retry dialog.
        chain_->initStartTime = chain_->awakeTime = Time::realtimeSinceStartup();
        // Counted before the steps that can throw, so a launch with a failed set-up still counts.
        // A fresh install reads 0 and stores 1, the value InitGlobalWebSocketAsync takes as the
        // first launch.
        PlayerPrefs::SetInt(Keys::SPLASH_AWAKE_COUNT,
                            PlayerPrefs::GetInt(Keys::SPLASH_AWAKE_COUNT, 0) + 1);
        if (bg && normalSprite) bg->SetSprite(normalSprite);
        UniversalLog::SetUp();
        Engine::Addressables::InitializeAsync().Result();
        Pelk::Global::Localization::LocalizationManager::Instance()->LoadLocalizedText();
        ScreenInit();
        InitSdkWrappers();
        InitTweening();
        Game::Manager::SettingManager::Init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pomvex: start-up set-up stopped: %s\n", e.what());
    }
}

void SplashPresenter::ScreenInit() {
    Engine::Screen::SetAutorotateToPortrait(true);
    Engine::Screen::SetAutorotateToPortraitUpsideDown(false);
    Engine::Screen::SetAutorotateToLandscapeLeft(false);
    Engine::Screen::SetAutorotateToLandscapeRight(false);
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::Portrait);
    const int refresh = Engine::Screen::refreshRate();
    // The display's rate is used only above 60: a 120 Hz screen gives 120, a 50 Hz screen gives
    // 60.
    Engine::Runtime::Current().SetTargetFrameRate(refresh > 60 ? refresh : 60);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::SystemSetting);
}

void SplashPresenter::InitSdkWrappers() {
    // Each starts its own set-up and returns at once.
    AppPlatformHelper::Init();
    // Not awaited, so it may still be running when the chain starts; TryShowMainListAsync checks
    // InitFinished before it uses the service.
    CrashReportHelper::Init().Forget();
    Game::Manager::ABManager::Init();
}

void SplashPresenter::InitTweening() {
    // The tween service of this runtime exists from here on; ours logs nothing in a safe mode.
    Engine::TweenManager::Current();
}

void SplashPresenter::Start() {
    if (progressBar) progressBar->SetValue(0);
    // The chain runs detached. StartGame catches what its body throws, because no caller is left
    // to receive it.
    StartGame().Forget();
}

// ---- The chain ----

Engine::Task<void> SplashPresenter::StartGame(ChainPtr chain) {
    std::exception_ptr escaped;
    try {
        // TryShowMainListAsync handles its own failures, so what arrives here is mainly an error
        // raised while it schedules the retry panel. This path skips the first 0.5 s delay.
        co_await TryShowMainListAsync(chain);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!escaped) co_return;
    Pelk::Utility::LogHelper::LogError("start-up failed");
    ShowRetryPanel(chain, escaped);
}

// The chain's body: app configuration, socket, analytics ids, data, skins, sounds, then the main scene.
Engine::Task<void> SplashPresenter::TryShowMainListAsync(ChainPtr chain) {
    std::exception_ptr failure;
    try {
        co_await Pelk::Module::Common::Utility::AppInitHelper::InitAppConfig();
        // From here until TimeSyncAsync succeeds, the socket's own reconnect dialog is off and
        // connection failures go to the chain's retry dialog. A retry switches it off again.
        GlobalWebSocketHelper::SetEnableReconnectDialog(false);
        co_await InitGlobalWebSocketAsync(chain);
        // Crash reporting was started without waiting, so the id is set only if it is ready by
        // now. Otherwise this pass goes on without it.
        if (CrashReportHelper::InitFinished && AppPlatformHelper::isAvailable)
            SetCrashReportUserId(Pelk::Global::UDIDManager::UDID());

        Tracker::SetupLogger();
        RefreshProgress(*chain, 0.15f, 0.5f);
        // The id was fetched in InitGlobalWebSocketAsync, so this must stay after that await.
        Tracker::SetAttributionCustomerUserId(Pelk::Global::UDIDManager::UDID());
        Pelk::GameCenter::Instance();
        Game::SOCenter::Instance().Init();
        RefreshProgress(*chain, 0.2f, 0.5f);

        co_await LoadData(chain);

        Game::SkinLoader::Init();
        RefreshProgress(*chain, 0.9f, 0.5f);

        Pelk::Utility::SEPlayer* se = Pelk::Utility::SEPlayer::Instance();
        // The flag is set after the load returns: a load that throws leaves it false and is tried
        // again by the next retry.
        if (se && !chain->audioClipLoaded) {
            se->LoadAudioClip();
            chain->audioClipLoaded = true;
        }
        Game::Sound::SoundPresenter* music = Game::Sound::SoundPresenter::Instance();
        if (music && !chain->soundPresenterInited) {
            music->Init();
            chain->soundPresenterInited = true;
        }
        // Outside the flag check, so each pass applies the player's current sound setting.
        if (se) se->SetMute(!Game::Manager::SettingManager::IsSoundEffectOpen());
        RefreshProgress(*chain, 1.0f, 0.5f);

        // Lets one frame pass with the bar at its full value before the main scene starts to load.
        co_await Engine::NextFrame();
        co_await LoadPlayRoomAsync(chain);
    } catch (...) {
        // The exception is carried out of the handler and held by the timer's closure. The panel
        // follows after 0.5 s and its dialog 1 s later, so the player sees it about 1.5 s after
        // the failure.
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Not tied to the presenter: a failure after the splash is gone still shows its dialog.
    Engine::Observable::Timer(kRetryPanelDelaySeconds, Engine::TimeKind::Unscaled)
        .Subscribe([chain, failure] { ShowRetryPanel(chain, failure); });
}

// Identity first, then the availability check and (on a first launch) the A/B values, then the socket.
Engine::Task<void> SplashPresenter::InitGlobalWebSocketAsync(ChainPtr chain) {
    while (Pelk::Utility::BaseUtilities::IDFAIsNotDetermined()) co_await Engine::NextFrame();
    // The following steps wait for this identity; an error here fails the chain before the prompt
    // check and the socket connection.
    co_await Pelk::Global::UDIDManager::Instance().TryFetchAsyncIfNeeded(0);
    // The check runs beside the chain, which does not wait for its answer. A retry starts it
    // again.
    if (Game::Manager::PromptManager* prompts = Game::Manager::PromptManager::Instance())
        prompts->VerifyAppAvailable();
    RefreshProgress(*chain, 0.1f, 0.5f);
    if (PlayerPrefs::GetInt(Keys::SPLASH_AWAKE_COUNT, 0) <= 1) {
        // The first launch gives the A/B values a moment, so that the socket carries them.
        double waited = 0;
        // Running out of time is not an error: the socket then connects without the values. At 60
        // frames a second the limit of 3 s is about 180 frames. A retry during the first launch
        // may wait again, with the count starting from 0.
        while (!Game::Manager::ABManager::IsFetched() && waited < kABFetchWaitSeconds) {
            co_await Engine::NextFrame();
            waited += Time::deltaTime();
        }
    }
    co_await GlobalWebSocketHelper::ConnectAsync(true);
}

// The time sync, the ad manager and the launch configuration run side by side, each counting progress.
Engine::Task<void> SplashPresenter::LoadData(ChainPtr chain) {
    std::vector<Engine::Task<void>> tasks;
    tasks.push_back(CountProgress(chain, TimeSyncAsync()));
    tasks.push_back(CountProgress(chain, StartAdManager(chain)));
    tasks.push_back(CountProgress(
        chain, Pelk::Global::AppConfigManager::Instance().DidFinishLaunchAsyncIfNeeded()));
    // The chain goes on to the skins and sounds only after all three tasks are done.
    co_await Engine::WhenAll(std::move(tasks));
}

// The three tasks share the 0.7 between the 0.2 set before LoadData and the 0.9 set after it. Each
// adds about 0.233, in whatever order they finish: 0.2, 0.433, 0.667, 0.9. A task that throws
// leaves at the await and adds nothing. The min keeps float rounding from passing 0.9. If the
// number of tasks in LoadData changes, kParallelTaskCount must change with it.
Engine::Task<void> SplashPresenter::CountProgress(ChainPtr chain, Engine::Task<void> task) {
    co_await task;
    chain->progressBarValue += 0.7f / kParallelTaskCount;
    RefreshProgress(*chain, std::min(chain->progressBarValue, 0.9f), 0.5f);
}

Engine::Task<void> SplashPresenter::StartAdManager(ChainPtr chain) {
    if (chain->adManagerStarted) co_return;
    co_await Pelk::Ads::ADManager::Instance().Initialize(true);
    // Set only after Initialize has completed, so a failed start is tried again on the next retry.
    chain->adManagerStarted = true;
}

// The clock offset from the socket, tried a few times before the chain gives up.
Engine::Task<void> SplashPresenter::TimeSyncAsync() {
    std::exception_ptr last;
    // The attempts follow each other with no pause. Only a success turns the reconnect dialog back
    // on.
    for (int attempt = 0; attempt < kTimeSyncAttempts; ++attempt) {
        try {
            co_await GlobalWebSocketHelper::TimeSyncAsync(true);
            GlobalWebSocketHelper::SetEnableReconnectDialog(true);
            co_return;
        } catch (...) {
            last = std::current_exception();
        }
    }
    // Reached only when each attempt threw, so last holds the final error. kTimeSyncAttempts must
    // stay at least 1, since rethrowing a null exception pointer is undefined.
    std::rethrow_exception(last);
}

// The main scene loads once; a retry goes straight on to the hand-over.
Engine::Task<void> SplashPresenter::LoadPlayRoomAsync(ChainPtr chain) {
    Engine::World& world = Engine::World::Current();
    // A retry after the main scene loaded goes on to the hand-over without loading it again.
    if (!world.GetSceneByName(kMainSceneName)) {
        Engine::Task<Engine::Scene*> load = Engine::Addressables::LoadSceneAsync(kMainSceneName);
        while (!load.IsCompleted()) co_await Engine::NextFrame();
        // The loop above only waits for completion; this await brings out an error of the load,
        // which then fails the chain.
        co_await load;
        const double initStartTime = chain->initStartTime;
        // Sent only by the pass that loaded the scene; a retry that finds it loaded does not
        // report it again.
        NonFatal([&] { SendSplashLoadFinished(initStartTime); });
    }
    co_await DestroySplashSceneAsync(chain);
}

void SplashPresenter::SendSplashLoadFinished(double initStartTime) {
    Tracker::Send(Tracker::Category::SPLASH, Tracker::Event::LOAD, "finished", std::nullopt,
                  DurationExtras(initStartTime));
}

// The hand-over: bookkeeping, quality, the splash's minimum time, then the splash scene goes.
Engine::Task<void> SplashPresenter::DestroySplashSceneAsync(ChainPtr chain) {
    NonFatal([] { FirstLaunchBookkeeping(); });
    // Not wrapped in NonFatal: an error here ends the hand-over and leads to the retry dialog.
    QualityManager::Instance().AutoApply();
    // Measured from the wake, not from this point. With a wake at 10.0 s, arriving at 10.9 s waits
    // until 11.5 s, while arriving at 14 s does not wait.
    while (Time::realtimeSinceStartup() - chain->awakeTime < kMinimumSplashSeconds)
        co_await Engine::NextFrame();
    Engine::World& world = Engine::World::Current();
    // A retry may come here after the splash has already gone. Once it is unloaded the presenter
    // must not be used; the rest of this method needs only the Chain.
    if (world.GetSceneByName(kSceneName)) {
        world.UnloadScene(kSceneName);
        Engine::Resources::UnloadUnusedAssets();
    }
    const double initStartTime = chain->initStartTime;
    NonFatal([&] { SendSplashDestroyed(initStartTime); });
    if (Game::Sound::SoundPresenter* music = Game::Sound::SoundPresenter::Instance())
        music->PlayBGM();
}

// The default of -1 marks a time not stored yet. On the first completed start-up first and now are
// nearly equal, so no day-one event is sent. Later launches compare with the stored time: 90000 s
// after it is past 86400 and sends, 80000 s is not.
void SplashPresenter::FirstLaunchBookkeeping() {
    float first = PlayerPrefs::GetFloat(Keys::AF_LAUNCHER_TIME, -1);
    if (first < 0) {
        first = static_cast<float>(Pelk::Utility::BaseUtilities::GetSecondTimestamp());
        PlayerPrefs::SetFloat(Keys::AF_LAUNCHER_TIME, first);
    }
    Game::Helper::GameHelper::RefreshTotalLoginDayCount();
    const float now = static_cast<float>(Pelk::Utility::BaseUtilities::GetSecondTimestamp());
    if (now - first > kDayOneSeconds) {
        // This branch keeps no record of what was sent and is entered at each hand-over after the
        // first day; repeats are left to the Once calls.
        Tracker::SendAttributionOnce(kDayOneRetention);
        Tracker::SendSocialOnce(kDayOneRetention);
        Tracker::SendPlatformAnalyticsOnce([] { return std::string(kDayOneRetention); });
    }
}

void SplashPresenter::SendSplashDestroyed(double initStartTime) {
    UniversalLog::SendLog(UniversalLog::Event::APP, UniversalLog::Label::SplashDestroy,
                          DurationExtras(initStartTime));
}

// ---- J. The retry dialog ----

void SplashPresenter::ShowRetryPanel(ChainPtr chain, std::exception_ptr e) {
    ++chain->showRetryPanelTimes;
    // Reported here, before the delay, so the report does not depend on the dialog being shown.
    ExceptionHelper::Handle(e, ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
    Engine::Observable::Timer(kRetryDialogDelaySeconds, Engine::TimeKind::Unscaled)
        .Subscribe([chain, e] { ShowRetryDialog(chain, e); });
}

void SplashPresenter::ShowRetryDialog(const ChainPtr& chain, std::exception_ptr e) {
    ErrorDialog* dialog = DialogManager::GetDialog<ErrorDialog>();
    // Reachability is read when the dialog opens, not when the chain failed. A connection lost or
    // regained in between therefore changes which message the player gets.
    if (Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable) {
        const bool webRequestFailed = Pelk::Network::NetworkHelper::IsFailedWebRequest(e);
        const char* key = webRequestFailed ? "error_network" : "error_default";
        // Cleared before the dialog shows, while TryUseIP runs only on the press and before
        // StartGame, so the new pass starts with its outcome.
        URLHelper::ClearUsedIP();
        dialog
            ->SetMiddleButtonStyleInfo(I18N::Text(key), I18N::Text("retry_btn"),
                                       [chain] {
                                           URLHelper::TryUseIP();
                                           StartGame(chain).Forget();
                                       })
            .Show();
        // Other errors with a working network send no splash event; ShowRetryPanel has already
        // handed them to ExceptionHelper.
        if (webRequestFailed) SendSplashException("launch_network_error");
    } else {
        dialog
            ->Init(
                I18N::Text("no_network_connected_try_later"),
                [chain] { StartGame(chain).Forget(); }, false)
            .Show();
        SendSplashException("launch_no_network_connected");
    }
}

// Stores the value even when there is no bar to show it, as CountProgress builds on the stored
// one. The value is set, not raised: a retry after a failure at 0.667 takes the bar back to 0.1.
void SplashPresenter::RefreshProgress(Chain& chain, float curProgress, float /*duration*/) {
    chain.progressBarValue = curProgress;
    if (SplashPresenter* presenter = chain.presenter.Get())
        if (presenter->progressBar) presenter->progressBar->SetValue(curProgress);
}

// ---- Kept for a later use ----

void SplashPresenter::PushInit() {
    if (PushManager* push = PushManager::Instance()) push->TryInit();
    // Asks for notifications from the second launch on, and then only if the configuration flag or
    // WQMS() allows it.
    if (PlayerPrefs::GetInt(Keys::SPLASH_AWAKE_COUNT, 0) > 1 &&
        (Pelk::Global::AppConfigManager::Instance().TryGetBooleanValue("push_enable", false) ||
         Pelk::Global::AppConfigManager::WQMS()))
        Game::Manager::PushNotificationManager::JudgeNeedRequestNotification();
}

void SplashPresenter::InitDebugShake() {}

void SplashPresenter::RefreshLoadingProgress(int /*progress*/) {}
