#pragma once
// AppStatusPresenter: receives the app's background, foreground and quit transitions from the engine
// and fans them out in a fixed order.
//   background: count it, note the time, post ApplicationDidEnterBackground, the save pass, the server
//               log (report or store), the dynamic configuration's background step; then, once
//               every behaviour has seen the pause, store the server log again, so the logs written
//               then are kept even while an upload is in flight
//   foreground: the first report after the presenter wakes only sets the state (the engine reports a
//               resume at launch); later ones start a time synchronisation and post
//               ApplicationDidEnterForeground
//   quit:       close the socket, send the play log of a game left by quitting, then, once every
//               behaviour has seen the quit (the engine's quitting event), store the server log
//               after a short wait for an upload in flight, so the logs written at quit are not
//               lost and a delivered batch is not sent again
// On the desktop, closing the window reports background, then quit. A scene singleton kept across
// scene loads; main thread only.
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "src/foundation/SingletonMono.h"

class AppStatusPresenter : public Pelk::Utility::SingletonMono<AppStatusPresenter> {
public:
    static constexpr const char* kTypeFullName = "AppStatusPresenter";

    // The steps of services above this layer, installed by the start-up: the dynamic configuration's
    // background step and the main scene's play log of a quit (GameWorldPresenter::SendLog(2)). A step
    // left empty does nothing.
    struct Steps {
        std::function<void()> dynamicConfigEnterBackground{};
        std::function<void()> sendQuitGameLog{};
    };
    static void SetSteps(Steps steps) { steps_() = std::move(steps); }

    bool isFirstRun = false;
    bool isQuitting = false;
    int64_t lastEnterBackgroundTime = 0;

    bool IsForegroundState() const { return isForegroundState; }
    int32_t EnterBackgroundCount() const { return enterBackgroundCount; }
    int32_t SleepTimeout() const { return sleepTimeout; }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void EnterBackground();
    void EnterForeground();
    static Steps& steps_() {
        static Steps held;
        return held;
    }

    bool isForegroundState = true;
    int32_t enterBackgroundCount = 0;
    int32_t sleepTimeout = -2;
    Engine::Event<bool>::Id pauseSubscription = 0;
    Engine::Event<>::Id quittingSubscription = 0;
};
