/*
 * Builds request addresses out of one process-wide state object that every method reaches through
 * the same accessor. A URL's query starts as a copy of the stored parameters, then takes the
 * values computed per call and last those of the caller, so a later source replaces the value of
 * an equal key but not its position. The base of an HTTP URL is the configured host until a
 * fallback address is picked, and that address from then on until it is given up. Stored
 * parameters and the fallback list are both filled on first use from the value source, so the
 * source has to be installed before the first URL is built.
 */
#include "src/net/URLHelper.h"

#include <arpa/inet.h>

#include <algorithm>
#include <random>
#include <string_view>

#include "engine/core/Strings.h"
#include "src/foundation/BaseUtilities.h"

namespace Pelk::Global {

using Pelk::Utility::BaseUtilities;

struct URLHelper::State {
    Hosts hosts;
    LanguageSource language;
    std::shared_ptr<ValueSource> values;
    QueryParams storedInvariableCommonParams;
    // The fallback address in use; while it is empty, HTTP URLs go to the configured host.
    std::optional<std::string> usedIP;
    // None means not loaded yet, an empty list means loaded with nothing left to try. The
    // difference keeps a used-up list from being loaded again.
    std::optional<std::vector<std::string>> onlineIPList;
    // Holds given-up addresses only; the one in use arrives here through ClearUsedIP.
    std::vector<std::string> usedIPs;
    std::mt19937 random{std::random_device{}()};
};

URLHelper::State& URLHelper::state() {
    static State held;
    return held;
}

// The hosts and the two installed sources survive the reset: they are moved out before the
// assignment wipes the state and moved back after it. The random engine is seeded anew as well.
void URLHelper::ResetState() {
    State& s = state();
    Hosts hosts = std::move(s.hosts);
    LanguageSource language = std::move(s.language);
    std::shared_ptr<ValueSource> values = std::move(s.values);
    s = State{};
    s.hosts = std::move(hosts);
    s.language = std::move(language);
    s.values = std::move(values);
}

void URLHelper::SetHosts(Hosts hosts) { state().hosts = std::move(hosts); }

void URLHelper::UseSettings(const Engine::Settings& settings) {
    // Starts from the struct's defaults, not from the hosts now in force, so values given to an
    // earlier SetHosts are not carried over.
    Hosts hosts;
    hosts.apiHost = settings.GetString("api_host", hosts.apiHost);
    hosts.apiScheme = settings.GetString("api_scheme", hosts.apiScheme);
    hosts.socketHost = settings.GetString("socket_host", hosts.socketHost);
    hosts.socketScheme = settings.GetString("socket_scheme", hosts.socketScheme);
    hosts.webHost = settings.GetString("web_host", hosts.webHost);
    SetHosts(std::move(hosts));
}

void URLHelper::SetLanguageSource(LanguageSource source) { state().language = std::move(source); }

void URLHelper::SetValueSource(std::shared_ptr<ValueSource> source) {
    state().values = std::move(source);
}

namespace {

using Engine::Strings::Trim;

// The host of "host", "host:port", "[v6]" or "[v6]:port".
std::string HostPart(const std::string& hostAndPort) {
    // For "[::1]:80" the bracket closes at index 4, so three characters from index 1 give "::1".
    // Without a closing bracket the text comes back whole.
    if (!hostAndPort.empty() && hostAndPort.front() == '[') {
        const auto close = hostAndPort.find(']');
        return close == std::string::npos ? hostAndPort : hostAndPort.substr(1, close - 1);
    }
    // Exactly one colon means "host:port". A bare IPv6 address such as "::1" has more and must not
    // be cut.
    if (std::count(hostAndPort.begin(), hostAndPort.end(), ':') == 1)
        return hostAndPort.substr(0, hostAndPort.find(':'));
    return hostAndPort;
}

bool IsPort(std::string_view text) {
    // The length limit and the digit check come before stoi, which throws on text without a number
    // or out of range; five digits reach 99999 at most.
    if (text.empty() || text.size() > 5) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int port = std::stoi(std::string(text));
    return port > 0 && port <= 65535;
}

bool IsIPv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIPv6(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A plain scheme stays only for a loopback host; any other host gets the TLS scheme.
std::string SchemeFor(const std::string& configured, const std::string& host, const char* plain,
                      const char* secure) {
    // Only an exact match of the plain scheme can select it; an empty or differently spelled
    // setting ends up as the secure one.
    return configured == plain && URLHelper::IsLoopbackHost(host) ? plain : secure;
}

} // namespace

bool URLHelper::IsIPAddress(const std::string& text) {
    if (text.empty()) return false;
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || !IsIPv6(text.substr(1, close - 1))) return false;
        const std::string_view rest = std::string_view(text).substr(close + 1);
        return rest.empty() || (rest.front() == ':' && IsPort(rest.substr(1)));
    }
    // Tried before the split at the first colon, which would cut "::1" into an empty address and a
    // bad port.
    if (IsIPv6(text)) return true;
    const auto colon = text.find(':');
    if (colon == std::string::npos) return IsIPv4(text);
    return IsIPv4(text.substr(0, colon)) && IsPort(std::string_view(text).substr(colon + 1));
}

bool URLHelper::IsLoopbackHost(const std::string& host) {
    const std::string name = HostPart(host);
    if (name == "localhost" || name == "::1") return true;
    in_addr address{};
    return inet_pton(AF_INET, name.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string URLHelper::Host() { return state().hosts.apiHost; }

std::string URLHelper::APIScheme() {
    const Hosts& hosts = state().hosts;
    return SchemeFor(hosts.apiScheme, hosts.apiHost, "http", "https");
}

std::string URLHelper::POLICY() { return "https://" + state().hosts.webHost + POLICY_PATH; }

std::string URLHelper::TERMS() { return "https://" + state().hosts.webHost + TERMS_PATH; }

// Uses the socket host whether or not a fallback address is in use; fallbacks apply to HTTP URLs
// only.
std::string URLHelper::WebSocketURL() {
    const Hosts& hosts = state().hosts;
    return SchemeFor(hosts.socketScheme, hosts.socketHost, "ws", "wss") + "://" + hosts.socketHost +
           WEB_SOCKET_PATH;
}

bool URLHelper::GenURLWithHost() { return !state().usedIP.has_value(); }

// The reference is to the live list, from which IP() erases, so don't call IP() while iterating
// over it.
const std::vector<std::string>& URLHelper::onlineIPList() {
    State& s = state();
    // Runs once per process state. Without a source an empty list is kept, and a source installed
    // later is not asked until ResetState.
    if (!s.onlineIPList) {
        // Only usable addresses are kept: pieces are trimmed, and blank pieces and anything that
        // is not an IP literal with an optional port are dropped, so a fallback never sends the
        // request to a host name or an empty base.
        std::vector<std::string> list;
        const std::vector<std::string> configured =
            s.values ? s.values->IPsList() : std::vector<std::string>{};
        for (const std::string& entry : configured) {
            const std::string trimmed = Trim(entry);
            if (IsIPAddress(trimmed)) list.push_back(trimmed);
        }
        s.onlineIPList = std::move(list);
    }
    return *s.onlineIPList;
}

const std::vector<std::string>& URLHelper::UsedIPs() { return state().usedIPs; }

// Sticky: with three addresses, the first call picks one at random and leaves two in the list, and
// further calls return the same one until ClearUsedIP. With an empty list it gives none and
// changes nothing.
std::optional<std::string> URLHelper::IP() {
    State& s = state();
    if (s.usedIP) return s.usedIP;
    // Called for its effect: it loads the list, which makes the dereference below valid.
    onlineIPList();
    std::vector<std::string>& list = *s.onlineIPList;
    if (list.empty()) return std::nullopt;
    // Both bounds are inclusive, hence size minus one; on an empty list that would wrap around, so
    // the check above must stay first.
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    const auto chosen = list.begin() + static_cast<std::ptrdiff_t>(pick(s.random));
    // Copied before the erase, which invalidates the iterator.
    s.usedIP = *chosen;
    list.erase(chosen);
    return s.usedIP;
}

// Also true when an address was already in use. To move on to the next one, call ClearUsedIP
// first. Success switches AssembleGetURLStr from the host to the address.
bool URLHelper::TryUseIP() {
    IP();
    return state().usedIP.has_value();
}

// The address does not go back to the untried list, and HTTP URLs return to the host until IP() or
// TryUseIP picks another. Does nothing when no address is in use.
void URLHelper::ClearUsedIP() {
    State& s = state();
    if (s.usedIP) s.usedIPs.push_back(*s.usedIP);
    s.usedIP.reset();
}

const QueryParams& URLHelper::StoredInvariableCommonParams() {
    return state().storedInvariableCommonParams;
}

// Fills the stored map and returns nothing. A repeated call replaces these values in place and
// leaves entries under other keys, such as A/B values, untouched.
void URLHelper::GetStoredInvariableCommonParams() {
    QueryParams& stored = state().storedInvariableCommonParams;
    stored.Set("appid", BaseUtilities::AppId());
    stored.Set("appname", BaseUtilities::CommonParamAppName());
    stored.Set("v", BaseUtilities::GetVersionName());
    stored.Set("langes", BaseUtilities::GetSystemPreferedLanguages());
    stored.Set("phonetype", BaseUtilities::GetPhoneType());
    stored.Set("model", BaseUtilities::GetModel());
    stored.Set("device_type", BaseUtilities::GetDeviceType());
    stored.Set("osn", BaseUtilities::GetOSN());
    stored.Set("osv", BaseUtilities::GetOSV());
    stored.Set("channel", BaseUtilities::Channel());
    stored.Set("build", BaseUtilities::GetBuildVersion());
    stored.Set("resolution", BaseUtilities::GetResolution());
    stored.Set("install_id", BaseUtilities::GetInstallId());
    // The flag is read here and then stored, so without a source at this moment "0" is sent until
    // the map is filled again.
    const std::shared_ptr<ValueSource>& values = state().values;
    stored.Set("jb", values && values->IsJailbroken() ? "1" : "0");
}

void URLHelper::RefreshABCommonParams() {
    // The fixed parameters must go in first. A/B values alone would make the map non-empty, and
    // CommonParams, which fills it only when empty, would then leave the fixed ones out.
    if (state().storedInvariableCommonParams.empty()) GetStoredInvariableCommonParams();
    QueryParams& stored = state().storedInvariableCommonParams;
    if (!state().values) return;
    for (auto& [queryKey, value] : state().values->ABQueryValues()) {
        // An entry without a value is skipped, so a value stored by an earlier refresh stays.
        if (!value || queryKey.empty()) continue;
        // Brings two spellings of each boolean to one form: "true" is sent as "True". Other text,
        // "TRUE" included, passes unchanged.
        if (*value == "True" || *value == "true")
            value = "True";
        else if (*value == "False" || *value == "false")
            value = "False";
        stored.Set(queryKey, std::move(value));
    }
}

QueryParams URLHelper::CommonParams() {
    if (state().storedInvariableCommonParams.empty()) GetStoredInvariableCommonParams();
    // A copy, so the values set below last for this call and never enter the stored map.
    QueryParams params = state().storedInvariableCommonParams;
    const std::shared_ptr<ValueSource>& values = state().values;
    params.Set("afuid", values ? values->AttributionId() : std::string());
    params.Set("ac", BaseUtilities::GetNetworkType());
    params.Set("timezone", BaseUtilities::GetTimeZone());
    params.Set("lts", std::to_string(BaseUtilities::GetClientMillisecondTimestamp()));
    // Kept in a local so that the token call below gets the very number sent as "ts"; a second
    // clock reading could differ.
    const int64_t ts = BaseUtilities::GetMillisecondTimestamp();
    params.Set("ts", std::to_string(ts));
    // Carrier, carrier code and the two ids are left out when empty, whereas "afuid" and "lang"
    // are sent even then.
    if (std::string carrier = BaseUtilities::GetCarrier(); !carrier.empty())
        params.Set("carrier", std::move(carrier));
    if (std::string code = BaseUtilities::GetCarrierCode(); !code.empty())
        params.Set("carrier_code", std::move(code));
    if (std::string auid = values ? values->AUID() : std::string(); !auid.empty())
        params.Set("auid", std::move(auid));
    if (std::string udid = values ? values->UDID() : std::string(); !udid.empty())
        params.Set("unique_device_id", std::move(udid));
    if (BaseUtilities::UseIDFAAvailable()) params.Set("idfa", BaseUtilities::GetIDFA());
    if (auto token = BaseUtilities::JiaMuSi(ts)) params.Set(token->first, token->second);
    // The source is tested first because calling an empty std::function throws.
    std::optional<std::string> lang = state().language ? state().language() : std::nullopt;
    params.Set("lang", lang.value_or(std::string()));
    return params;
}

namespace {

// Letters, digits and "()*-._~" stand as they are in a form value (ASCII only, whatever the
// locale).
bool StandsAsIs(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '(' || byte == ')' || byte == '*' ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void AppendEscaped(std::string& out, const std::string& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : value) {
        // Where char is signed, bytes from 0x80 up would be negative and give a wrong index into
        // the hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (StandsAsIs(byte)) {
            out += c;
        } else if (c == ' ') {
            // A real plus sign does not stand as is and becomes "%2b", so the two stay distinct.
            out += '+';
        } else {
            out += '%';
            // High half first, then low: "/" is 0x2F and gives "%2f".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

// Only values are escaped; keys are written as they are. With a = "x y" and b absent the result is
// "a=x+y&b=".
void AppendQuery(std::string& out, const QueryParams& parms) {
    bool first = true;
    for (const auto& [key, value] : parms) {
        if (!first) out += '&';
        first = false;
        out += key;
        out += '=';
        if (value) AppendEscaped(out, *value);
    }
}

} // namespace

std::string URLHelper::EscapeValue(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    AppendEscaped(escaped, value);
    return escaped;
}

std::string URLHelper::ParmsDictToString(const std::optional<QueryParams>& parms) {
    std::string query;
    if (parms) AppendQuery(query, *parms);
    return query;
}

std::string URLHelper::AssembleGetURLStr(const std::string& path,
                                         const std::optional<QueryParams>& parms) {
    QueryParams params = CommonParams();
    if (parms) params.SetAll(*parms);
    // The order matters: IP() would itself pick an address, so it is called only once
    // GenURLWithHost has shown that one is in use. The base has no scheme, and neither has the
    // finished URL.
    const std::string base = GenURLWithHost() ? Host() : IP().value_or(std::string());
    // One buffer for the whole URL: about 400 characters with the common parameters.
    std::string url;
    url.reserve(512);
    url += base;
    url += path;
    url += '?';
    AppendQuery(url, params);
    return url;
}

QueryParams URLHelper::ParseQueryString(const std::optional<std::string>& queryString) {
    QueryParams params;
    if (!queryString || queryString->empty()) return params;
    std::string_view rest = *queryString;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view part = rest.substr(0, amp);
        // A part without "=" carries no value and is skipped; a repeated key keeps the last value.
        if (const auto eq = part.find('='); eq != std::string_view::npos) {
            // The question mark is in the trim set so that a query passed with its leading "?"
            // still yields a clean first key.
            const std::string key = Trim(part.substr(0, eq), "? ");
            std::string_view value = part.substr(eq + 1);
            // The value ends at a second "=": "a=b=c" gives "b".
            value = value.substr(0, value.find('='));
            params.Set(key, Trim(value));
        }
        if (amp == std::string_view::npos) break;
        // After a trailing "&" the rest is empty; the next round finds no "=" in it and ends the
        // loop.
        rest.remove_prefix(amp + 1);
    }
    return params;
}

std::string URLHelper::AssembleWebSocketURLStr(const std::string& url,
                                               const std::optional<QueryParams>& prams) {
    std::string_view rest = url;
    // The fragment goes first, so that a "?" inside it is not taken for the start of the query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    std::optional<std::string> query;
    if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
        query = std::string(rest.substr(mark + 1));
        rest = rest.substr(0, mark);
    }
    // Lowest priority first: the URL's own query, then the common parameters, then the caller's.
    // For "?lang=en&x=1" x survives unless a later source sets it, while lang keeps its first
    // place but takes the common value.
    QueryParams params = ParseQueryString(query);
    params.SetAll(CommonParams());
    if (prams) params.SetAll(*prams);
    return std::string(rest) + "?" + ParmsDictToString(params);
}

} // namespace Pelk::Global
