#pragma once
// Pelk::Global::URLHelper: where the game server is and what every request tells it. It builds the
// address of every HTTP API call and of the web socket with the common query parameters (a part
// built once per process, overlaid with the A/B values, and a part computed for every call), keeps
// the fallback addresses that the start-up retry switches between, and holds the API paths.
// Static; main thread only, nothing is locked.
//
// Values from services above this layer come through sources the start-up installs: the player's
// stored language (the localization manager) and the common parameters' ValueSource (identity, A/B
// values, attribution, the rooted flag, the fallback addresses). A source left empty reads as "not
// there yet".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/Settings.h"
#include "src/net/QueryParams.h"

namespace Pelk::Global {

class URLHelper {
public:
    // API paths, relative to the API host.
    static constexpr const char* INIT_CONFIG = "/common/init/config";
    static constexpr const char* UDID = "/common/unique_device_id";
    static constexpr const char* APP_LOG = "/service/log/event";
    static constexpr const char* PUSH_TOKEN = "/common/push/token";
    static constexpr const char* SEND_FEEDBACK_API = "/common/feedback";
    static constexpr const char* COMMON_PROMPT = "/common/prompt";
    // Paths of the maker's web pages and of the socket.
    static constexpr const char* POLICY_PATH = "/privacy";
    static constexpr const char* TERMS_PATH = "/userterm";
    static constexpr const char* WEB_SOCKET_PATH = "/ws/api/pomvexmerge";

    // Where the servers are ("api_host", "api_scheme", "socket_host", "socket_scheme", "web_host").
    // Hosts carry no scheme. A plain scheme ("http", "ws") is used only for a loopback host; any
    // other host is reached over TLS.
    struct Hosts {
        std::string apiHost = "127.0.0.1:8730";
        std::string apiScheme = "https";
        std::string socketHost = "127.0.0.1:8730";
        std::string socketScheme = "wss";
        std::string webHost = "127.0.0.1:8730";
    };
    static void SetHosts(Hosts hosts);
    static void UseSettings(const Engine::Settings& settings);

    // The player's stored language code, none when none is stored; installed by the localization
    // manager. Without it "lang" is sent empty.
    using LanguageSource = std::function<std::optional<std::string>()>;
    static void SetLanguageSource(LanguageSource source);

    // The values of the common query parameters and of the fallback addresses that services above
    // the network layer own. Without a source: no ids, no A/B values, no attribution id, not rooted,
    // no fallback address.
    class ValueSource {
    public:
        virtual ~ValueSource() = default;
        // UDIDManager::AUID and UDIDManager::UDID; empty while unknown.
        virtual std::string AUID() = 0;
        virtual std::string UDID() = 0;
        // Tracker::AttributionId.
        virtual std::string AttributionId() = 0;
        // JailbreakDetection::IsJailbroken.
        virtual bool IsJailbroken() = 0;
        // (query key, value) of each A/B entry in the A/B manager's order
        // (ABManager::RetServeQueryStringKey / RetServeQueryStringValue of each local key).
        virtual std::vector<std::pair<std::string, std::optional<std::string>>> ABQueryValues() = 0;
        // AppConfigManager::IPsList.
        virtual std::vector<std::string> IPsList() = 0;
    };
    static void SetValueSource(std::shared_ptr<ValueSource> source);

    // The API host name, without a scheme.
    static std::string Host();
    // The scheme of API requests: "https", or "http" when configured and the API host is loopback.
    static std::string APIScheme();
    // The privacy-policy and user-terms pages (always https).
    static std::string POLICY();
    static std::string TERMS();
    // The socket address, without a query.
    static std::string WebSocketURL();

    static bool GenURLWithHost();
    static std::optional<std::string> IP();
    static bool TryUseIP();
    static void ClearUsedIP();
    // The fallback addresses not yet tried, loaded once from the app configuration.
    static const std::vector<std::string>& onlineIPList();
    // The fallback addresses given up so far.
    static const std::vector<std::string>& UsedIPs();

    static QueryParams CommonParams();
    static std::string ParmsDictToString(const std::optional<QueryParams>& parms);
    static std::string AssembleGetURLStr(const std::string& path,
                                         const std::optional<QueryParams>& parms = std::nullopt);
    static std::string AssembleWebSocketURLStr(const std::string& url,
                                               const std::optional<QueryParams>& prams);
    static QueryParams ParseQueryString(const std::optional<std::string>& queryString);
    static void GetStoredInvariableCommonParams();
    static void RefreshABCommonParams();
    // The stored parameters as they are now (empty before the first URL).
    static const QueryParams& StoredInvariableCommonParams();

    // One value escaped as form data over its UTF-8 bytes.
    static std::string EscapeValue(const std::string& value);
    // Whether text is an IP literal with an optional port: "1.2.3.4", "1.2.3.4:80", "::1",
    // "[::1]" or "[::1]:80".
    static bool IsIPAddress(const std::string& text);
    // Whether a host (with an optional port) names this machine: "localhost" or a loopback IP.
    static bool IsLoopbackHost(const std::string& host);

    // Forgets every piece of process state (stored parameters, fallback list, address in use), as
    // a new process starts (tests).
    static void ResetState();

private:
    struct State;
    static State& state();
};

} // namespace Pelk::Global
