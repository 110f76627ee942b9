/*
 * Builds the default ad configuration as JSON text, with a check id worked out for each unit id.
 * DefaultPayload calls CheckIdFor for its three units with one salt, so another salt changes the
 * check ids and leaves the rest of the payload as it was.
 */
#include "server/AdvertiseConfig.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/crypto/Md5.h"

namespace PomvexServer {

namespace {
std::string Upper(std::string text) {
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
} // namespace

std::string AdvertiseConfig::CheckIdFor(const std::string& id, const std::string& salt) {
    // Case counts in the outer hash: MD5 of "AB" and of "ab" differ, so the inner digest must be
    // upper-cased before it is hashed again.
    return Upper(Engine::Md5::Hex(Upper(Engine::Md5::Hex(id + salt))));
}

std::string AdvertiseConfig::DefaultPayload(const std::string& salt) {
    using Json = nlohmann::ordered_json;
    auto unit = [&](const char* id) {
        return Json{{"id", id}, {"check_id", CheckIdFor(id, salt)}};
    };
    auto mediation = [](int type) {
        return Json::array({Json{{"source", "max"}, {"type", type}}});
    };
    Json payload = Json::object();
    payload["passive_ad"] = {{"interstitial", {{"max", unit(kInterstitialId)}}},
                             {"mediation", mediation(0)}};
    payload["manual_ad"] = {{"reward_video", {{"max", unit(kRewardedId)}}},
                            {"mediation", mediation(1)}};
    payload["banner_ad"] = {{"banner_video", {{"max", unit(kBannerId)}}},
                            {"mediation", mediation(2)}};
    return payload.dump();
}

} // namespace PomvexServer
