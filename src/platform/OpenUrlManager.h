#pragma once
// OpenUrlManager: the app's own deep links and query-string parsing. A link dispatches only when its
// scheme is exactly "local": the host "open_url" opens its "url" parameter, when that is an http or
// https address, in the system's browser (Application::OpenURL), each blank in it escaped as "%20";
// every other host does nothing. A link
// that does not parse as an absolute address is reported to the error funnel and ignored. The query
// helpers also serve the server prompt. Static; main thread only.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

class OpenUrlManager {
public:
    struct OpenURL {
        struct Hosts {
            static constexpr const char* ShowShopInApp = "native_show_app_ad";
            static constexpr const char* OpenUrl = "open_url";
            static constexpr const char* Feedback = "feedback";
        };
        struct Params {
            static constexpr const char* OpenUrlKey = "url";
            static constexpr const char* AppIDKey = "app_id";
            static constexpr const char* ID = "id";
            static constexpr const char* NeedClose = "need_close";
            static constexpr const char* Tab = "tab";
        };
    };
    // Name and value pairs whose names compare without regard to letter case; a name without "="
    // has no value.
    using QueryPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // `extra` is not used.
    static void SendOpenUrlEvent(const std::string& openUrl,
                                 const std::optional<Engine::Json>& extra = std::nullopt);
    static std::string GetQueryString(const std::string& uri, const std::string& key);
    static QueryPairs GetQueryPairs(const std::string& queryString);
    // Only UTF-8 is known as an encoding; none means UTF-8.
    static QueryPairs GetQueryPairs(const std::string& queryString,
                                    const std::optional<std::string>& encoding, bool isEncoded);
    static std::optional<std::string> MyUrlDeCode(const std::optional<std::string>& str,
                                                  const std::optional<std::string>& encoding);

    // What opens an address in the system's browser (Application::OpenURL when none is set; tests
    // set a recorder).
    using SystemOpener = std::function<bool(const std::string& url)>;
    static void SetSystemOpener(SystemOpener opener);

    // The links handed to SendOpenUrlEvent, newest last (at most 20), whatever became of them.
    static const std::vector<std::string>& SentLinks();
    static void ClearSentLinks();
};
