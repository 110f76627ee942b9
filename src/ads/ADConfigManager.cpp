/*
 * Picks the ad configuration once, in the constructor, and refreshes only the stored copy for the
 * next launch. DidFinishLaunch starts a fetch, FetchAsync stores a good reply and sets the fetched
 * flags, and a failed one can hand over to AutoLoad. The stored copy and the built-in default are
 * both JSON text read through the same deserializer, so they must keep to the same keys.
 */
#include "src/ads/ADConfigManager.h"

#include <exception>

#include "engine/async/Scheduler.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/ads/BuiltInAdIds.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/JsonExtension.h"
#include "src/net/GlobalWebSocketHelper.h"

namespace Pelk::Ads {

namespace {

using Game::Helper::GameHelper;
using Game::Save::JsonExtension;

// The built-in configuration, in the key order it is stored with.
std::string BuildDefault() {
    Engine::Json json = Engine::Json::object();
    Engine::Json manual = Engine::Json::object();
    manual["need_other_instead"] = false;
    manual["disable"] = false;
    manual["reward_video"]["max"] = {{"check_id", BuiltInAdIds::ManualCheckId},
                                     {"id", BuiltInAdIds::ManualId}};
    // This number sits beside the "max" entry, so code that walks the object must not take every
    // key for a source.
    manual["reward_video"]["count_down_interval"] = 30;
    // The nested braces make a list with one object in it. The three parts differ in the type
    // number: manual 1, banner 2, passive 0.
    manual["mediation"] = Engine::Json::array({{{"source", "max"}, {"type", 1}}});
    manual["count_down_interval"] = 30;
    Engine::Json banner = Engine::Json::object();
    banner["disable"] = false;
    banner["banner_video"]["max"] = {{"check_id", BuiltInAdIds::BannerCheckId},
                                     {"id", BuiltInAdIds::BannerId}};
    banner["mediation"] = Engine::Json::array({{{"source", "max"}, {"type", 2}}});
    Engine::Json passive = Engine::Json::object();
    passive["disable"] = false;
    passive["interstitial"]["max"] = {{"check_id", BuiltInAdIds::PassiveCheckId},
                                      {"id", BuiltInAdIds::PassiveId}};
    passive["interstitial"]["count_down_interval"] = 30;
    passive["mediation"] = Engine::Json::array({{{"source", "max"}, {"type", 0}}});
    passive["count_down_interval"] = 30;
    json["manual_ad"] = std::move(manual);
    json["banner_ad"] = std::move(banner);
    json["passive_ad"] = std::move(passive);
    return Engine::DumpJson(json);
}

} // namespace

std::string ADConfigManager::GetDefaultADConfig() {
    // Built on the first call and reused; callers get their own copy.
    static const std::string text = BuildDefault();
    return text;
}

ADConfig ADConfigManager::ReadDefault() {
    std::optional<ADConfig> read = JsonExtension::Deserialize<ADConfig>(GetDefaultADConfig());
    // An empty configuration, with none of its three parts, is the last resort.
    return read ? *read : ADConfig{};
}

ADConfigManager::ADConfigManager() {
    const std::string stored = GameHelper::GetPlayerPrefForString(Keys::AD_CONFIG_KEY, "");
    std::optional<ADConfig> read;
    if (!stored.empty()) {
        try {
            read = JsonExtension::Deserialize<ADConfig>(stored);
        } catch (const std::exception&) {
            // An unreadable stored copy gives way to the built-in configuration, silently.
        }
    }
    // Covers three cases with one default: nothing stored, a copy that throws on reading, and a
    // copy that reads as nothing.
    config = read ? std::move(*read) : ReadDefault();
}

bool ADConfigManager::HasFetchedBefore() const {
    // Stays set across launches, unlike hasFetched, which tells only of this run.
    return Engine::PlayerPrefs::GetInt(Keys::HAS_FETCHED_KEY, 0) > 0;
}

Engine::Task<void> ADConfigManager::DidFinishLaunch() {
    if (HasFetchedBefore()) {
        FetchAsync(true).Forget();
        co_return;
    }
    // FetchAsync catches its own errors, so a first launch without a connection waits for the
    // attempt but does not fail on it.
    co_await FetchAsync(true);
}

Engine::Task<void> ADConfigManager::FetchAsync(bool needAutoRetry) {
    bool failed = false;
    try {
        Game::WebSocket::Response<ADConfig> response =
            co_await GlobalWebSocketHelper::SendRequestMessage<ADConfig>(
                Game::WebSocket::ClientMessageType::C_ADVERTISE_CONFIG);
        // Error replies and exceptions end in the same flag, so both lead to one retry decision
        // after the try block.
        if (response.HasError()) {
            failed = true;
        } else {
            // UpdateConfig handles its own storage errors, so a reply that could not be written
            // still counts as fetched.
            UpdateConfig(&*response.Data);
            Engine::PlayerPrefs::SetInt(Keys::HAS_FETCHED_KEY, 1);
            hasFetched = true;
        }
    } catch (...) {
        failed = true;
    }
    if (failed && needAutoRetry) AutoLoad().Forget();
}

Engine::Task<void> ADConfigManager::AutoLoad() {
    for (int i = 0; i < kAutoLoadRounds; ++i) {
        // Checked before each wait, so a fetch that succeeded elsewhere ends the loop.
        if (hasFetched) co_return;
        co_await Engine::Delay(kAutoLoadWaitSeconds, Engine::TimeKind::Game);
        // Passes false because this loop is the retry; with true each failed round would start
        // another loop.
        co_await FetchAsync(false);
    }
}

void ADConfigManager::UpdateConfig(const ADConfig* toStore) {
    // A reply with only a banner part is dropped here, and the copy stored earlier stays.
    if (!toStore || (!toStore->ManualAd && !toStore->PassiveAd)) return;
    try {
        GameHelper::SetPlayerPrefForString(Keys::AD_CONFIG_KEY, JsonExtension::Serialize(*toStore));
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace Pelk::Ads
