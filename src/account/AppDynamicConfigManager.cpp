/*
 * Fetches the dynamic configuration, keeps it in memory for the A/B values to merge, and after a
 * failed launch fetch retries in the background until one fetch succeeds or the rounds run out.
 */
#include "src/account/AppDynamicConfigManager.h"

#include <stdexcept>

#include "engine/async/Scheduler.h"
#include "src/account/SocketReply.h"
#include "src/net/ErrorInfo.h"

namespace Pelk {

const Game::Save::SaveKey<AppDynamicConfigManager::DynamicGamingSaveData>
    AppDynamicConfigManager::SaveModel{"AppDynamicConfigManager.SaveData"};

AppDynamicConfigManager::DynamicGamingSaveData&
AppDynamicConfigManager::CurrentDynamicGamingSaveData() {
    if (!tmpDynamicGamingSaveData) tmpDynamicGamingSaveData = SaveModel.Load({});
    return *tmpDynamicGamingSaveData;
}

void AppDynamicConfigManager::EnterBackground() {
    // Without a fetch the memory holds at most the saved copy or data set by a caller, so nothing
    // is written.
    if (fetched) SaveModel.Save(CurrentDynamicGamingSaveData());
}

Engine::Task<void> AppDynamicConfigManager::FetchAsync() {
    using Reply = Pelk::Global::SocketReply<DynamicGamingSaveData>;
    Reply reply = co_await Reply::Send(Game::WebSocket::ClientMessageType::C_DYNAMIC_CONFIG);
    if (reply.IsErrorReply()) throw reply.Error->ToException();
    if (!reply.HasData()) std::rethrow_exception(Pelk::Network::ErrorInfo::NoResponseException());
    // The new data must be in place before the refresh below, which merges its entries.
    tmpDynamicGamingSaveData = std::move(reply.Data);
    fetched = true;
    Game::Manager::ABManager::RefreshABCommonParams(true);
}

Engine::Task<void> AppDynamicConfigManager::DidFinishLaunchAsync() {
    bool failed = false;
    try {
        co_await FetchAsync();
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) AutoLoad().Forget();
}

Engine::Task<void> AppDynamicConfigManager::AutoLoad() {
    // Each failed round calls AutoLoad again through DidFinishLaunchAsync; this check ends that
    // inner call, so one loop runs at a time.
    if (isAutoLoading) co_return;
    isAutoLoading = true;
    for (int round = 0; round < kAutoLoadRounds && !fetched; ++round) {
        co_await Engine::Delay(kAutoLoadWaitSeconds);
        co_await DidFinishLaunchAsync();
    }
    isAutoLoading = false;
}

} // namespace Pelk
