/*
 * Turns the engine's pause, resume and quit callbacks into a fixed series of independent steps
 * across notifications, saving, the socket and the server log. Awake subscribes to the
 * application-wide pause and quit events, and OnDestroy gives those subscriptions back. Work
 * reached through the behaviour's own callbacks runs first, and the subscribed handlers finish by
 * storing the log. The foreground flag ties the two directions together: entering the background
 * clears it and entering the foreground sets it.
 */
#include "src/platform/AppStatusPresenter.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/NotificationCenter.h"
#include "src/foundation/SaveHelper.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/platform/ServerLogManager.h"

namespace {

using Game::Manager::NotificationCenter;

// Each step runs even when an earlier one failed: a failing save must not keep the log unsent.
template <class Step> void Run(Step&& step) {
    try {
        step();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace

void AppStatusPresenter::Awake() {
    isFirstRun = true;
    sleepTimeout = Engine::Screen::sleepTimeout();
    Engine::DontDestroyOnLoad(gameObject());
    // Raised after every behaviour's pause or quit callback, so the logs all of them write then
    // (the app logger's "background" and "quit") are stored too.
    pauseSubscription = Engine::Application::pauseChanged().Subscribe([](bool paused) {
        // Resumes raise this event too, with false, and need no store.
        if (paused) Run([] { ServerLogManager::Save(); });
    });
    quittingSubscription = Engine::Application::quitting().Subscribe(
        [] { Run([] { ServerLogManager::OnAppQuit(); }); });
}

void AppStatusPresenter::OnDestroy() {
    // The events belong to the running engine, so they are touched only while a runtime exists.
    // Zero stands for "not subscribed", and resetting both ids keeps a second call from
    // unsubscribing again.
    if (Engine::Runtime::CurrentOrNull()) {
        if (pauseSubscription != 0) Engine::Application::pauseChanged().Unsubscribe(pauseSubscription);
        if (quittingSubscription != 0)
            Engine::Application::quitting().Unsubscribe(quittingSubscription);
    }
    pauseSubscription = 0;
    quittingSubscription = 0;
}

void AppStatusPresenter::OnApplicationPause(bool paused) {
    if (paused)
        EnterBackground();
    else
        EnterForeground();
}

void AppStatusPresenter::EnterBackground() {
    // Read before the flag is cleared below. Two pauses in a row, at 1000 and 1500 ms, raise the
    // count by two but leave the time at 1000, the moment the foreground was really left.
    const bool wasForeground = isForegroundState;
    enterBackgroundCount += 1;
    if (wasForeground)
        lastEnterBackgroundTime = Pelk::Utility::BaseUtilities::GetMillisecondTimestamp();
    isForegroundState = false;
    Run([] {
        NotificationCenter::DefaultCenter().PostNotification(
            NotificationCenter::Name::ApplicationDidEnterBackground, {});
    });
    Run([] { Game::Helper::SaveHelper::Save(); });
    Run([] { ServerLogManager::OnAppPause(); });
    Run([] {
        if (const auto& step = steps_().dynamicConfigEnterBackground) step();
    });
}

void AppStatusPresenter::EnterForeground() {
    isForegroundState = true;
    if (isFirstRun) {
        isFirstRun = false;
        return;
    }
    // Forget starts the synchronisation without waiting, so the notification below may go out
    // before the time has been corrected.
    Run([] { Game::WebSocket::GlobalWebSocketHelper::TimeSyncAsync(false).Forget(); });
    Run([] {
        NotificationCenter::DefaultCenter().PostNotification(
            NotificationCenter::Name::ApplicationDidEnterForeground, {});
    });
}

void AppStatusPresenter::OnApplicationQuit() {
    isQuitting = true;
    Run([] { Game::WebSocket::GlobalWebSocketHelper::Close(); });
    Run([] {
        if (const auto& step = steps_().sendQuitGameLog) step();
    });
}
