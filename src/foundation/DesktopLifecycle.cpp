#include "src/foundation/DesktopLifecycle.h"

#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/SaveHelper.h"

namespace Game::Helper {

void DesktopLifecycle::Attach() {
    Detach();
    subscription = Engine::Application::pauseChanged().Subscribe([](bool paused) {
        if (paused) SaveHelper::Save();
    });
    // The report belongs to this runtime: the subscription ends with it.
    Engine::Runtime::Current().AtShutdown([] { subscription = 0; });
}

void DesktopLifecycle::Detach() {
    if (subscription == 0) return;
    Engine::Application::pauseChanged().Unsubscribe(subscription);
    subscription = 0;
}

void DesktopLifecycle::Quit() {
    if (!Engine::Application::isPaused()) Engine::Application::NotifyPause(true);
    Engine::Application::NotifyQuit();
}

} // namespace Game::Helper
