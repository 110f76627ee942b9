#pragma once
// SplashPresenter: the presenter of the start-up scene "SplashScene". When it wakes it sets up the
// services that need no network; on its first frame it runs the start-up chain, which brings every
// service up in a fixed order against the game server while a progress bar fills, loads the main
// scene under the splash, keeps the splash for at least 1.5 s after the wake, then unloads it and
// starts the music. A failure is reported and shown in an error dialog whose button runs the chain
// again, as often as the player presses it. Main thread only.
//
// The chain runs on the presenter's Chain state, not on the presenter itself, so that the hand-over
// after the splash scene is unloaded, and a failure or retry after that, still run: the presenter
// only shows the progress while it exists.
#include <exception>
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class SplashPresenter : public Engine::MonoBehaviour {
public:
    static constexpr const char* kSceneName = "SplashScene";
    static constexpr const char* kMainSceneName = "MainScene";
    // The splash stays at least this long after the presenter woke (real time, seconds).
    static constexpr double kMinimumSplashSeconds = 1.5;
    // The first launch waits at most this long for the A/B values (frame time, seconds).
    static constexpr double kABFetchWaitSeconds = 3;
    static constexpr int kTimeSyncAttempts = 3;
    static constexpr double kRetryPanelDelaySeconds = 0.5;
    static constexpr double kRetryDialogDelaySeconds = 1;
    static constexpr int kParallelTaskCount = 3;

    struct Keys {
        // The launch counter, + 1 at every wake; 1 after the increment means the first launch.
        static constexpr const char* SPLASH_AWAKE_COUNT = "ZB.WQ.SPAK";
        // Server-corrected Unix time (seconds, as a float) of the first completed start-up.
        static constexpr const char* AF_LAUNCHER_TIME = "ZB.WQ.SPAFLT";
    };

    // What the chain keeps while it runs and across its retries.
    struct Chain {
        Engine::Ref<SplashPresenter> presenter;
        float progressBarValue = 0;
        double awakeTime = 0;
        double initStartTime = 0;
        int showRetryPanelTimes = 0;
        // A retry repeats the chain from its first step but skips what would double an effect:
        // the ad manager's start, the sound effects' load and the music component's set-up (the
        // main scene's load is skipped while the scene is loaded).
        bool adManagerStarted = false;
        bool audioClipLoaded = false;
        bool soundPresenterInited = false;
    };

    // Template values.
    Engine::Ref<Engine::Image> bg;
    std::shared_ptr<Engine::Sprite> normalSprite;
    Engine::Ref<Engine::Slider> progressBar;

    float progressBarValue() const { return chain_->progressBarValue; }
    double awakeTime() const { return chain_->awakeTime; }
    double initStartTime() const { return chain_->initStartTime; }
    int showRetryPanelTimes() const { return chain_->showRetryPanelTimes; }
    const std::shared_ptr<Chain>& chain() const { return chain_; }

    // Runs the chain and waits for it; an error that still escapes goes to the retry dialog.
    Engine::Task<void> StartGame() { return StartGame(chain_); }
    void ShowRetryPanel(std::exception_ptr e) { ShowRetryPanel(chain_, std::move(e)); }
    // Shows curProgress on the bar; duration is not used.
    void RefreshProgress(float curProgress, float duration) {
        RefreshProgress(*chain_, curProgress, duration);
    }

    // Set-up kept for a later use; nothing calls them.
    void PushInit();
    void InitDebugShake();
    void RefreshLoadingProgress(int progress);

    // The steps of the chain, over its state.
    static Engine::Task<void> StartGame(std::shared_ptr<Chain> chain);
    static Engine::Task<void> TryShowMainListAsync(std::shared_ptr<Chain> chain);
    static Engine::Task<void> InitGlobalWebSocketAsync(std::shared_ptr<Chain> chain);
    static Engine::Task<void> LoadData(std::shared_ptr<Chain> chain);
    static Engine::Task<void> TimeSyncAsync();
    static Engine::Task<void> LoadPlayRoomAsync(std::shared_ptr<Chain> chain);
    static Engine::Task<void> DestroySplashSceneAsync(std::shared_ptr<Chain> chain);
    static void ShowRetryPanel(std::shared_ptr<Chain> chain, std::exception_ptr e);
    static void RefreshProgress(Chain& chain, float curProgress, float duration);

protected:
    void Awake() override;
    void Start() override;

private:
    // The wake sequence's steps; an error ends the sequence where it happens.
    void WakeUp();
    static void ScreenInit();
    static void InitSdkWrappers();
    static void InitTweening();
    // The retry dialog itself, a second after the failure was reported.
    static void ShowRetryDialog(const std::shared_ptr<Chain>& chain, std::exception_ptr e);
    // One of the parallel tasks; its success moves the bar.
    static Engine::Task<void> CountProgress(std::shared_ptr<Chain> chain, Engine::Task<void> task);
    static Engine::Task<void> StartAdManager(std::shared_ptr<Chain> chain);
    // The bookkeeping of the hand-over: reported when it fails, never stopping the start-up.
    static void FirstLaunchBookkeeping();
    static void SendSplashLoadFinished(double initStartTime);
    static void SendSplashDestroyed(double initStartTime);

    std::shared_ptr<Chain> chain_ = std::make_shared<Chain>();
};
