/*
 * Reports a pause before the quit, skipping it when the app is already paused.
 */
#include "src/foundation/DesktopLifecycle.h"

#include "engine/app/Application.h"

namespace Game::Helper {

void DesktopLifecycle::Quit() {
    if (!Engine::Application::isPaused()) Engine::Application::NotifyPause(true);
    Engine::Application::NotifyQuit();
}

} // namespace Game::Helper
