// The cookie and ETag helpers over real loopback HTTP: the cookie is stored encrypted and sent
// back; a cached copy is asked for by its tag and served on a 304; cache keys stay in their folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/app/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/GameHelper.h"
#include "src/net/CookieHelper.h"
#include "src/net/CustomCacheableDownloadHandler.h"
#include "src/net/WebRequestCachingExtensions.h"
#include "tests/src/foundation/FoundationFixture.h"
#include "tests/src/net/PipelineFixture.h"

using Pelk::Network::CookieHelper;
using Pelk::Network::CustomCacheableDownloadHandler;
using Pelk::Network::WebRequestCachingExtensions;
using PomvexServer::ScriptedReply;

namespace {

// Sends requests to the fixture's server and checks both what the server received and what was
// kept locally. SetUp points the cache at a folder of the test's own and starts without cookies;
// TearDown undoes this. The order around Send matters: UpdateSetCookie and SetCacheable prepare a
// request before it goes out, while CheckRequestForSetCookie reads the reply afterwards.
class CacheAndCookieTest : public NetTest::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        Game::Helper::GameHelper::UseSettings(FoundationTest::ShippedSettings());
        Engine::Application::SetTemporaryCachePath((folder_ / "cache").string());
        CookieHelper::ClearCookies();
    }
    // The cookie and the cache path are static state, so they are reset here to keep them from
    // reaching the next test.
    void TearDown() override {
        CookieHelper::ClearCookies();
        Engine::Application::SetTemporaryCachePath({});
        PipelineTest::TearDown();
    }
    // The callback is registered before sending so that the completion cannot be missed. The
    // runtime must be pumped for it to arrive; if it never does, the expectation fails.
    std::shared_ptr<Engine::WebRequest> Send(std::shared_ptr<Engine::WebRequest> request) {
        bool done = false;
        request->OnCompleted([&](Engine::WebRequest&) { done = true; });
        request->Send();
        EXPECT_TRUE(TestSupport::PumpUntil(runtime, [&] { return done; }));
        return request;
    }
    std::string Url(const std::string& path) { return "http://" + server.endpoint() + path; }
};

TEST_F(CacheAndCookieTest, CookieIsStoredEncryptedAndSentBack) {
    ScriptedReply withCookie = ScriptedReply::Json(R"({"status":1})");
    withCookie.headers = {{"Set-Cookie", "session=s3cr3t; Path=/"}};
    server.Script("/a", withCookie);
    auto first = Send(Engine::WebRequest::Get(Url("/a")));
    WebRequestCachingExtensions::CheckRequestForSetCookie(*first);
    // The header is kept whole, attributes included, and goes back to the server in the same form.
    EXPECT_EQ(CookieHelper::GetCookie(), "session=s3cr3t; Path=/");
    // Reads the raw stored value past the helper, which would hand back the readable cookie.
    const std::string stored = Engine::PlayerPrefs::GetString(CookieHelper::COOKIE_KEY);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("s3cr3t"), std::string::npos) << "the cookie is stored in the clear";

    // A new process loads it from the store.
    CookieHelper::SaveCookie(CookieHelper::GetCookie());
    auto second = Engine::WebRequest::Get(Url("/b"));
    WebRequestCachingExtensions::UpdateSetCookie(*second);
    Send(second);
    // Asserted, because the next line indexes the first request.
    ASSERT_EQ(server.Requests("/b").size(), 1u);
    EXPECT_EQ(server.Requests("/b")[0].Header("Cookie"), "session=s3cr3t; Path=/");

    CookieHelper::ClearCookies();
    EXPECT_EQ(CookieHelper::GetCookie(), "");
    // This request is never sent: its own header shows that without a cookie none is set, not even
    // an empty one.
    auto third = Engine::WebRequest::Get(Url("/c"));
    WebRequestCachingExtensions::UpdateSetCookie(*third);
    EXPECT_EQ(third->GetRequestHeader("Cookie"), std::nullopt);
}

TEST_F(CacheAndCookieTest, TaggedCopyIsAskedForAndServedOnNotModified) {
    ScriptedReply fresh = ScriptedReply::Json("picture-bytes");
    // The quotes are part of the tag and must come back unchanged in If-None-Match.
    fresh.headers = {{"Etag", "\"v1\""}};
    server.Script("/img", fresh);
    auto first = Engine::WebRequest::Get(Url("/img"));
    auto handler = std::make_shared<CustomCacheableDownloadHandler>(first, "img-1",
                                                                    std::vector<std::uint8_t>(64));
    EXPECT_EQ(handler->GetCacheEtag(), std::nullopt);
    // Before a reply has arrived there is nothing to return, and asking counts as a caller's
    // error.
    EXPECT_THROW(handler->GetData(), std::logic_error);
    WebRequestCachingExtensions::SetCacheable(*first, handler);
    Send(first);
    EXPECT_TRUE(handler->IsFinish());
    EXPECT_EQ(handler->GetData(), "picture-bytes");
    // A second read gives the same bytes: reading does not use them up.
    EXPECT_EQ(handler->GetData(), "picture-bytes");

    // The 304 has an empty body, so the bytes read below can only come from the stored copy.
    ScriptedReply notModified = ScriptedReply::Json("", 304);
    server.Script("/img", notModified);
    auto second = Engine::WebRequest::Get(Url("/img"));
    // The same key, "img-1", leads this new handler to what the first one stored; the tag is known
    // before anything is sent.
    auto cached = std::make_shared<CustomCacheableDownloadHandler>(second, "img-1",
                                                                   std::vector<std::uint8_t>());
    EXPECT_EQ(cached->GetCacheEtag(), "\"v1\"");
    WebRequestCachingExtensions::SetCacheable(*second, cached);
    Send(second);
    EXPECT_EQ(server.Requests("/img").back().Header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(cached->GetData(), "picture-bytes");

    // Cleaning forgets the tag too, so the copy is no longer offered for revalidation.
    cached->TryCleanCache();
    EXPECT_EQ(cached->GetCacheEtag(), std::nullopt);
}

TEST_F(CacheAndCookieTest, CacheKeysCannotLeaveTheCacheFolder) {
    auto request = Engine::WebRequest::Get(Url("/x"));
    // Covers the empty key, both kinds of slash and the bare dot names. Joined to the folder,
    // "../x" would name a file beside it. The constructor itself refuses, before any request is
    // sent.
    for (const char* key : {"", "/", "../x", "a/b", "..", ".", "a\\b", "x/../../etc"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(CustomCacheableDownloadHandler(request, key, {}), std::invalid_argument);
    }
    // EXPECT_THROW checks only the type, so the message is read here.
    try {
        CustomCacheableDownloadHandler(request, "", {});
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "cacheKey must not null");
    }
    // Dots inside a name are fine; only the names "." and ".." are refused as such.
    EXPECT_NO_THROW(CustomCacheableDownloadHandler(request, "a.b-c_1", {}));
}

} // namespace
