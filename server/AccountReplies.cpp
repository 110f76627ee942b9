/*
 * Supplies fixed JSON replies to the socket's account and configuration requests, and pushes
 * wealth and hint payloads on demand. The two default payloads serve both ways, as entries of the
 * reply table and as default arguments of the push functions, so editing one changes reply and
 * push together.
 */
#include "server/AccountReplies.h"

#include "server/SocketEndpoint.h"

namespace PomvexServer {

const char* const kDefaultWealthPayload = R"({"privileges":[]})";

const char* const kDefaultHintPayload =
    R"({"free_coin_ts":-1,"seven_days_login_ts":-1,"daily_login_ts":-1,"claimable_privileges":[],)"
    R"("limited_time_goods":[],"vip_entrance_visible":false,"seven_day_challenge_visible":false,)"
    R"("daily_challenge_ts":-1,"refresh_ts":-1})";

const std::map<std::string, std::string>& AccountReplies() {
    // Built on the first call and shared from then on. The language makes this initialisation
    // thread-safe and the map is const, so threads can read it without a lock.
    static const std::map<std::string, std::string> replies = {
        {"c_app_config", R"({"wqms":true,"await_gdpr":false,"ip_list":"","quality":2})"},
        {"c_dynamic_config", R"({"ab_configs":{},"spotlight_config":{}})"},
        {"c_user_wealth", kDefaultWealthPayload},
        // The one privilege the game knows: no passive ads.
        {"c_privilege_info",
         R"({"privilege_no_ad":{"auto_pop_interval":-1,"vtag":"1","rights":[{"type":1,"quantity":1}],)"
         R"("rewards_info":{"guide":{"claim_id":"","status":0,"rewards":[]},)"
         R"("daily":{"claim_id":"","status":0,"rewards":[]}}}})"},
        {"c_privilege_reward", R"({"rewards":[]})"},
        {"c_reward_claim", R"({"rewards":[]})"},
        {"c_hint", kDefaultHintPayload},
    };
    return replies;
}

// The payload goes out as given, with no check that it is valid JSON.
bool PushUserWealth(SocketEndpoint& sockets, const std::string& payloadJson) {
    return sockets.Push("s_user_wealth", payloadJson);
}

bool PushHint(SocketEndpoint& sockets, const std::string& payloadJson) {
    return sockets.Push("s_hint", payloadJson);
}

} // namespace PomvexServer
