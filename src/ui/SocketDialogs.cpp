#include "src/ui/SocketDialogs.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "src/foundation/DevLog.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/NetErrorDialog.h"

namespace {

// The dialogs are shown from socket events; a dialog that cannot be made is reported there
// instead of breaking the event that asked for it.
void Guarded(const char* what, const std::function<void()>& action) {
    try {
        // Exceptions that do not derive from std::exception still reach the caller.
        action();
    } catch (const std::exception& error) {
        DevLog::LogError(std::string(what) + ": " + error.what());
    }
}

void ShowNetError(bool needManualClick) {
    Guarded("The network-error dialog cannot show", [needManualClick] {
        NetErrorDialog* dialog = DialogManager::GetDialog<NetErrorDialog>();
        dialog->Show();
        dialog->RefreshView(needManualClick);
    });
}

void DismissNetErrorIfShowing() {
    // Asked first, so that a connect with no dialog up does not fetch one merely to dismiss it.
    if (!DialogManager::IsDialogShowing<NetErrorDialog>()) return;
    Guarded("The network-error dialog cannot close",
            [] { DialogManager::GetDialog<NetErrorDialog>()->Dismiss(); });
}

// There is one error dialog. While another caller's shows (the start-up's retry), it keeps its text
// and its action; the server error waits for it to close, so that its own retry is not lost either.
Engine::Task<void> ShowServerErrorWhenFree(Game::WebSocket::ServerErrorModel error,
                                           std::function<void()> retry) {
    co_await Engine::WaitUntil([] { return !DialogManager::IsDialogShowing<ErrorDialog>(); });
    Guarded("The error dialog cannot show", [&error, &retry] {
        DialogManager::GetDialog<ErrorDialog>()->Init(error, std::move(retry)).Show();
    });
}

void ShowServerError(const Game::WebSocket::ServerErrorModel& error, std::function<void()> retry) {
    ShowServerErrorWhenFree(error, std::move(retry)).Forget();
}

} // namespace

void SocketDialogs::Install() {
    GlobalWebSocketHelper::SetNetErrorDialog(ShowNetError, DismissNetErrorIfShowing);
    GlobalWebSocketHelper::SetServerErrorDialog(ShowServerError);
}

void SocketDialogs::Uninstall() {
    GlobalWebSocketHelper::SetNetErrorDialog({}, {});
    GlobalWebSocketHelper::SetServerErrorDialog({});
}
