#pragma once
// PomvexServer::AdvertiseConfig: the ad configuration the game server sends for "c_advertise_config"
// by default: one interstitial, one rewarded and one banner ad unit of the mediation source "max",
// each with the check id the server computes from the unit id and the check-id salt:
//     check = upper(md5(upper(md5(id + salt))))
// The salt is the setting "ad_check_id_salt" (data/settings.json), which the game reads too; the game
// accepts only ids whose check id matches. Any thread.
#include <string>

namespace PomvexServer {

class AdvertiseConfig {
public:
    // The server's ad unit ids: 16 lower-case hexadecimal digits, distinct from the game's built-in ones.
    static constexpr const char* kInterstitialId = "5e77e7c0a1d2b3f4";
    static constexpr const char* kRewardedId = "7a11c0de5e77e7f1";
    static constexpr const char* kBannerId = "b0770a5e77e7aa02";

    static std::string CheckIdFor(const std::string& id, const std::string& salt);
    // The reply payload as JSON text.
    static std::string DefaultPayload(const std::string& salt);
};

} // namespace PomvexServer
