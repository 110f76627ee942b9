/*
 * Checks how request and socket URLs are put together: a host or fallback address, a path, then a
 * query of stored parameters, A/B values, per-call parameters and the caller's extras, in that
 * order. Settings go in through static calls on the helper and the managers it draws on, so a test
 * normally sets its ids, hosts, address list or A/B entries before the call that reads them. Key
 * lists are compared whole, so a parameter that is missing, added or moved fails the test. The
 * other tests cover escaping, query parsing, the rotation of fallback addresses and the choice of
 * scheme.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/src/net/NetFixture.h"

using Pelk::Global::QueryParams;
using Pelk::Global::URLHelper;

namespace {

// The query keys of the built-in A/B values, which every refresh carries first.
const std::vector<std::string> kBuiltInAbKeys = {"ab_nefr", "ab_ndcfr",  "ab_nmcfrk", "ab_paogc",
                                                 "ab_igpaogc", "ab_pasi", "ab_bogc", "ab_igpaofl"};
// The order matters: tests compare it as the exact head of the key list, so a new stored parameter
// must be added here at its real position.
const std::vector<std::string> kStoredKeys = {
    "appid", "appname", "v",       "langes", "phonetype",  "model",      "device_type",
    "osn",   "osv",     "channel", "build",  "resolution", "install_id", "jb"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The value under key; "(missing)" when the key is absent, "(none)" for an absent value.
std::string Text(const QueryParams& params, const std::string& key) {
    // Find gives a null pointer for an absent key, while a key stored without a value gives an
    // empty optional; the two texts keep these cases apart in a failure message.
    const QueryParams::Value* value = params.Find(key);
    if (!value) return "(missing)";
    return value->value_or("(none)");
}

class URLHelperTest : public NetTest::NetTestBase {};

TEST_F(URLHelperTest, CommonParametersComeInTheirOrderWithAndWithoutIdentity) {
    struct Case {
        const char* name;
        std::string udid, auid;
        bool idfaAllowed;
        std::vector<std::string> perCallKeys;
    };
    // The device id brings both unique_device_id and jms, the account id brings auid, and idfa
    // depends on the permission flag alone. Optional keys sit between ts and lang, so lang stays
    // last in each case.
    const std::vector<Case> cases = {
        {"no identity", "", "", false, {"afuid", "ac", "timezone", "lts", "ts", "lang"}},
        {"device id only",
         "dev-1",
         "",
         false,
         {"afuid", "ac", "timezone", "lts", "ts", "unique_device_id", "jms", "lang"}},
        {"identity and advertising id",
         "dev-1",
         "acc-9",
         true,
         {"afuid", "ac", "timezone", "lts", "ts", "auid", "unique_device_id", "idfa", "jms",
          "lang"}},
        {"advertising id without identity",
         "",
         "",
         true,
         {"afuid", "ac", "timezone", "lts", "ts", "idfa", "lang"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pelk::Global::UDIDManager::SetIds(c.udid, c.auid);
        UseClocks(kClientMs, kServerMs, c.idfaAllowed);
        const QueryParams params = URLHelper::CommonParams();
        EXPECT_EQ(NetTest::QueryKeys(params), Concat(kStoredKeys, c.perCallKeys));
        EXPECT_EQ(Text(params, "appname"), "PomvexMerge");
        EXPECT_EQ(Text(params, "jb"), "0");
        EXPECT_EQ(Text(params, "lts"), std::to_string(kClientMs));
        EXPECT_EQ(Text(params, "ts"), std::to_string(kServerMs));
        EXPECT_EQ(Text(params, "lang"), "");
        EXPECT_EQ(Text(params, "ac"), "Carrier One");
        if (!c.udid.empty()) {
            EXPECT_EQ(Text(params, "unique_device_id"), c.udid);
            // The token is made from the server time sent in "ts".
            EXPECT_EQ(Text(params, "jms"), c.udid + ":" + std::to_string(kServerMs));
        }
        if (!c.auid.empty()) {
            EXPECT_EQ(Text(params, "auid"), c.auid);
        }
    }
}

TEST_F(URLHelperTest, WithoutAValueSourceTheServicesValuesAreNotThereYet) {
    // The services hold ids, A/B values and fallback addresses, but nothing hands them over.
    URLHelper::SetValueSource({});
    Pelk::Global::UDIDManager::SetIds("dev-1", "acc-9");
    Game::Manager::ABManager::SetABEntry("ad_switch", "ab_as", "true");
    Pelk::Global::AppConfigManager::Instance().SetIPList("10.0.0.1");
    URLHelper::RefreshABCommonParams();
    const QueryParams params = URLHelper::CommonParams();
    // The refresh adds no A/B key here, not even the built-in ones, and auid and unique_device_id
    // are left out although ids are set. The jms key is still sent.
    EXPECT_EQ(NetTest::QueryKeys(params),
              Concat(kStoredKeys, {"afuid", "ac", "timezone", "lts", "ts", "jms", "lang"}));
    EXPECT_EQ(Text(params, "jb"), "0");
    EXPECT_EQ(Text(params, "afuid"), "");
    // The address set above never reaches the helper, so there is nothing to switch to.
    EXPECT_FALSE(URLHelper::TryUseIP());
}

TEST_F(URLHelperTest, StoredLanguageIsSentWhenTheLocalizationKnowsOne) {
    URLHelper::SetLanguageSource([] { return std::optional<std::string>("ja"); });
    EXPECT_EQ(Text(URLHelper::CommonParams(), "lang"), "ja");
    // The source is asked again for the second URL, so the earlier "ja" does not stick. No
    // language still sends the key, with an empty value.
    URLHelper::SetLanguageSource([] { return std::optional<std::string>(); });
    EXPECT_EQ(Text(URLHelper::CommonParams(), "lang"), "");
}

TEST_F(URLHelperTest, ValuesAreEscapedAsFormDataAndKeysAreNot) {
    struct Case {
        std::string value, escaped;
    };
    // Escaping works on UTF-8 bytes with lower-case hex, so a two-byte character becomes two
    // groups. A space turns into a plus, which is why a real plus must become %2b.
    const std::vector<Case> cases = {
        {"a b", "a+b"},
        {"x&y=z", "x%26y%3dz"},
        {"AZaz09()*-._~", "AZaz09()*-._~"},
        {"!'/:?#[]@+,;%", "%21%27%2f%3a%3f%23%5b%5d%40%2b%2c%3b%25"},
        {"\t\n", "%09%0a"},
        {"\xC3\xA9", "%c3%a9"},        // é
        {"\xE6\x97\xA5", "%e6%97%a5"}, // 日
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(URLHelper::EscapeValue(c.value), c.escaped);
    }
    // Keys are written raw, so "k y&" passes through with its space and ampersand; callers must
    // pass keys that are already fit for a URL. An absent value is written like an empty one.
    QueryParams params{{"k y&", "v w"}, {"absent", std::nullopt}, {"last", "1"}};
    EXPECT_EQ(URLHelper::ParmsDictToString(params), "k y&=v+w&absent=&last=1");
    EXPECT_EQ(URLHelper::ParmsDictToString(std::nullopt), "");
}

TEST_F(URLHelperTest, ApiUrlIsHostPathAndQueryWithCallerParametersOverlaid) {
    URLHelper::SetHosts({.apiHost = "api.pomvex.test"});
    // "appid" is already a common parameter, so the caller's value replaces it at its first
    // position; "extra" is new and goes to the end, after lang.
    const std::string url =
        URLHelper::AssembleGetURLStr("/common/prompt", QueryParams{{"appid", "x"}, {"extra", "1"}});
    ASSERT_EQ(url.rfind("api.pomvex.test/common/prompt?appid=x&appname=PomvexMerge&", 0), 0u)
        << url;
    EXPECT_EQ(url.substr(url.size() - 14), "&lang=&extra=1");
}

TEST_F(URLHelperTest, AbValuesFollowTheStoredParametersWithNormalisedBooleans) {
    Game::Manager::ABManager::SetABEntry("ad_switch", "ab_as", "true");
    Game::Manager::ABManager::SetABEntry("no_query_key", "", "5");
    // An entry with an empty query key or no value is skipped, so of the five entries three are
    // sent, in the order they were set.
    Game::Manager::ABManager::SetABEntry("no_value", "ab_nv", std::nullopt);
    Game::Manager::ABManager::SetABEntry("off", "ab_off", "false");
    Game::Manager::ABManager::SetABEntry("count", "ab_c", "12");
    // A refresh before any URL builds the stored parameters first.
    URLHelper::RefreshABCommonParams();
    EXPECT_EQ(NetTest::QueryKeys(URLHelper::StoredInvariableCommonParams()),
              Concat(kStoredKeys, Concat(kBuiltInAbKeys, {"ab_as", "ab_off", "ab_c"})));
    const QueryParams& stored = URLHelper::StoredInvariableCommonParams();
    EXPECT_EQ(Text(stored, "ab_as"), "True");
    EXPECT_EQ(Text(stored, "ab_off"), "False");
    // A later refresh replaces in place.
    Game::Manager::ABManager::SetABEntry("ad_switch", "ab_as", "False");
    URLHelper::RefreshABCommonParams();
    EXPECT_EQ(NetTest::QueryKeys(URLHelper::StoredInvariableCommonParams()),
              Concat(kStoredKeys, Concat(kBuiltInAbKeys, {"ab_as", "ab_off", "ab_c"})));
    EXPECT_EQ(Text(URLHelper::StoredInvariableCommonParams(), "ab_as"), "False");
    // Indexes count from zero: 14 stored keys, 8 built-in A/B keys and 3 set here put the first
    // per-call key at index 25.
    EXPECT_EQ(NetTest::QueryKeys(URLHelper::CommonParams())[kStoredKeys.size() + kBuiltInAbKeys.size() + 3],
              "afuid");
}

TEST_F(URLHelperTest, FallbackAddressesAreEachTriedOnceThenRequestsStayOnTheHost) {
    Pelk::Global::AppConfigManager::Instance().SetIPList("10.0.0.1:8080, 10.0.0.2");
    URLHelper::SetHosts({.apiHost = "api.pomvex.test"});
    EXPECT_TRUE(URLHelper::GenURLWithHost());

    // The set records what was picked without fixing the order in which the two addresses are
    // used.
    std::set<std::string> tried;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(URLHelper::TryUseIP());
        const std::string ip = *URLHelper::IP();
        EXPECT_TRUE(tried.insert(ip).second) << "tried twice: " << ip;
        // Switching again keeps the address in use.
        EXPECT_TRUE(URLHelper::TryUseIP());
        EXPECT_EQ(*URLHelper::IP(), ip);
        EXPECT_FALSE(URLHelper::GenURLWithHost());
        EXPECT_EQ(URLHelper::AssembleGetURLStr("/p").rfind(ip + "/p?", 0), 0u);
        // This returns requests to the host but keeps the address marked as used, so the next
        // round has to pick the other one.
        URLHelper::ClearUsedIP();
        EXPECT_TRUE(URLHelper::GenURLWithHost());
    }
    EXPECT_EQ(tried, (std::set<std::string>{"10.0.0.1:8080", "10.0.0.2"}));
    EXPECT_EQ(URLHelper::UsedIPs().size(), 2u);
    // Both addresses are spent, so the switch fails and leaves no address in use.
    EXPECT_FALSE(URLHelper::TryUseIP());
    EXPECT_EQ(URLHelper::IP(), std::nullopt);
    EXPECT_EQ(URLHelper::AssembleGetURLStr("/p").rfind("api.pomvex.test/p?", 0), 0u);
}

TEST_F(URLHelperTest, FallbackListKeepsOnlyTrimmedIpLiterals) {
    // Blank entries, a host name, a port above 65535, a trailing path and a colon without a port
    // are each dropped. IPv6 is accepted bare, or in brackets when a port follows.
    Pelk::Global::AppConfigManager::Instance().SetIPList(
        " 10.0.0.1 ,,  ,evil.example.com,10.0.0.2:443,10.0.0.3:99999,[::1]:8443,::1,"
        "10.0.0.4/x,1.2.3.4:");
    EXPECT_EQ(URLHelper::onlineIPList(),
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2:443", "[::1]:8443", "::1"}));
}

TEST_F(URLHelperTest, FallbackListLoadedBeforeTheConfigurationStaysEmpty) {
    // This first attempt fixes the list while it is still empty, so the address set next is not
    // picked up. The configuration must therefore arrive before the first switch.
    EXPECT_FALSE(URLHelper::TryUseIP());
    Pelk::Global::AppConfigManager::Instance().SetIPList("10.0.0.1");
    EXPECT_FALSE(URLHelper::TryUseIP());
    EXPECT_TRUE(URLHelper::onlineIPList().empty());
}

TEST_F(URLHelperTest, QueryParsingTrimsKeysAndValues) {
    struct Case {
        std::optional<std::string> query;
        QueryParams parsed;
    };
    // A leading question mark is removed even after a space, a piece without an equals sign is
    // dropped, and a repeated key keeps its last value: k=v, then k=w, leaves w. "x=" keeps an
    // empty value, not an absent one.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {"", {}},
        {"?a=1&b= 2 ", {{"a", "1"}, {"b", "2"}}},
        {" ?k =v&novalue&k=w", {{"k", "w"}}},
        {"x=", {{"x", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.value_or("(none)"));
        EXPECT_EQ(URLHelper::ParseQueryString(c.query), c.parsed);
    }
}

TEST_F(URLHelperTest, SocketUrlCarriesItsOwnQueryThenCommonThenConnectionParameters) {
    const std::string url = URLHelper::AssembleWebSocketURLStr(
        "wss://socket.pomvex.test/ws/api/pomvexmerge?room=a%20b#frag",
        QueryParams{{"reconnect_count", "2"}});
    // The URL's own query is not decoded before it is escaped again, so the percent sign of a%20b
    // becomes %25 and the result is a%2520b.
    ASSERT_EQ(url.rfind("wss://socket.pomvex.test/ws/api/pomvexmerge?room=a%2520b&appid=", 0), 0u)
        << url;
    EXPECT_EQ(url.substr(url.size() - 24), "&lang=&reconnect_count=2");
    EXPECT_EQ(url.find('#'), std::string::npos);
}

TEST_F(URLHelperTest, PlainSchemesAreKeptOnlyForLoopbackHosts) {
    struct Case {
        std::string host, scheme, api;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:8730", "http", "http"},
        {"localhost:1", "http", "http"},
        {"[::1]:80", "http", "http"},
        {"127.9.9.9", "http", "http"},
        {"api.pomvex.test", "http", "https"},
        {"10.0.0.1:80", "http", "https"},
        {"127.0.0.1.evil.test", "http", "https"},
        {"127.0.0.1", "https", "https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        URLHelper::SetHosts({.apiHost = c.host, .apiScheme = c.scheme});
        EXPECT_EQ(URLHelper::APIScheme(), c.api);
    }
    // The ws scheme is raised to wss for a host that is not loopback, and the web pages come out
    // as https with no web scheme given.
    URLHelper::SetHosts(
        {.socketHost = "socket.pomvex.test", .socketScheme = "ws", .webHost = "www.pomvex.test"});
    EXPECT_EQ(URLHelper::WebSocketURL(), "wss://socket.pomvex.test/ws/api/pomvexmerge");
    EXPECT_EQ(URLHelper::POLICY(), "https://www.pomvex.test/privacy");
    EXPECT_EQ(URLHelper::TERMS(), "https://www.pomvex.test/userterm");
}

} // namespace
