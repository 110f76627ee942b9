#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/foundation/ExceptionHelper.h"
#include "src/webcache/AudioClipRequest.h"
#include "src/webcache/BytesRequest.h"
#include "src/webcache/CacherSettings.h"
#include "src/webcache/Texture2DRequest.h"
#include "src/webcache/Utils.h"
#include "src/webcache/WebCacher.h"
#include "tests/src/webcache/FrontFixture.h"
#include "tests/support/TinyPng.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;
using PomvexServer::FileRoute;
using PomvexServer::ScriptedReply;

namespace {

class WebCacherFaultTest : public FrontTestBase {
protected:
    // The key is made of URL and method. The kind of the request has no part in it, so requests of
    // different kinds for one URL share an entry.
    std::string KeyOf(const std::string& name) { return Request::GetKey(Url(name), "GET"); }

    // Caches the file on disk only, stale, with an entity tag, so the next load revalidates it.
    void CacheStaleOnDisk(const std::string& name) {
        Serve(name, "cached", "max-age=60", "\"v1\"");
        ASSERT_TRUE(LoadOnce(Url(name)));
        Front().MemoryCacher()->Collect(true);
        // Twice the max-age of 60 seconds, so the entry has expired but keeps its tag.
        Later(std::chrono::seconds(120));
    }

    // Nothing of the key is left locked or loading.
    void ExpectSettled(const std::string& name) {
        const std::string key = KeyOf(name);
        EXPECT_FALSE(Front().IsLoading(key));
        // Either tier may have dropped the key or not held it at all, which counts as settled;
        // what is still there must be unlocked.
        if (auto data = Front().MemoryCacher()->Get(key)) EXPECT_FALSE(data->Locked());
        auto entry = Front().DiskCacher()->Index()._files.find(key);
        if (entry != Front().DiskCacher()->Index()._files.end())
            EXPECT_FALSE(entry->second->Locked());
    }
};

// Every outcome of a revalidating transfer unlocks the copy it locked.
TEST_F(WebCacherFaultTest, ARevalidatedCopyIsUnlockedWhateverTheTransferEndsIn) {
    struct Case {
        const char* name;
        ScriptedReply reply; // late, so the lock can be seen while the transfer runs
        bool cancel;
    } cases[] = {
        {"fresh-body", ScriptedReply::Json("changed").After(std::chrono::milliseconds(300)), false},
        {"server-error", ScriptedReply::ServerError().After(std::chrono::milliseconds(300)), false},
        {"aborted", ScriptedReply::Stall(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheStaleOnDisk(c.name);
        server_.Script(FileRoute::PathOf(c.name), c.reply);
        std::vector<Called> called;
        auto request = Make<BytesRequest>(Url(c.name), called);
        request->Load();
        // The count is two because CacheStaleOnDisk has already made the first request.
        ASSERT_TRUE(Pump([&] { return Seen(c.name).size() == 2; }));
        EXPECT_TRUE(Front().DiskCacher()->Index()._files.at(KeyOf(c.name))->Locked());
        if (c.cancel) request->Cancel();
        // Cancel calls back before it returns, so the callback alone would not show that the
        // transfer has ended; the key must have left the loading state too.
        ASSERT_TRUE(Pump([&] { return !called.empty() && !Front().IsLoading(KeyOf(c.name)); }));
        for (int i = 0; i < 3; ++i) runtime_.RunFrames(1);
        ExpectSettled(c.name);
        // The copy can be evicted again.
        Front().DiskCacher()->Collect(std::nullopt, true);
        EXPECT_FALSE(Front().DiskCacher()->HasKey(KeyOf(c.name)));
    }
}

// A server that answers 304 to everything: the load asks once more without validators (also
// without the caller's own), then fails, instead of asking for ever.
TEST_F(WebCacherFaultTest, A304WithNothingCachedIsRetriedOnceThenFails) {
    Serve("always-304", "never sent");
    // The count of -1 keeps the script in force for both loads of this test, four requests in all.
    server_.Script(FileRoute::PathOf("always-304"), FileRoute::NotModified(), -1);
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("always-304"), called);
    request->SetHeader({{"If-None-Match", "\"mine\""}, {"X-Other", "kept"}});
    request->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    EXPECT_FALSE(called[0].success);
    EXPECT_EQ(called[0].code, 304);
    EXPECT_EQ(called[0].error, WebCacher::ERR_NOT_MODIFIED);
    EXPECT_EQ(called[0].data, nullptr);
    const auto seen = Seen("always-304");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Header("If-None-Match"), "\"mine\"");
    EXPECT_FALSE(seen[1].Header("If-None-Match"));
    // The retry takes out the validator alone; the caller's other header stays.
    EXPECT_EQ(seen[1].Header("X-Other"), "kept");
    ExpectSettled("always-304");
    EXPECT_FALSE(Front().MemoryCacher()->HasKey(KeyOf("always-304")));

    // Without the caller's header, too: the server answers 304 to a request with no validator.
    called.clear();
    server_.ClearRequests();
    auto plain = Make<BytesRequest>(Url("always-304"), called);
    plain->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    EXPECT_FALSE(called[0].success);
    EXPECT_EQ(Seen("always-304").size(), 2u);
    ExpectSettled("always-304");
}

// The network image cancels and reloads the same URL: the aborted transfer must not answer the
// new load.
TEST_F(WebCacherFaultTest, AnAbortedTransferNeverDeliversToAReloadOfTheSameKey) {
    Serve("reload", "new body");
    server_.Script(FileRoute::PathOf("reload"), ScriptedReply::Stall());
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("reload"), called);
    request->Load();
    // Waiting until the server has seen the request makes this the abort of a running transfer and
    // not of a load still waiting to start.
    ASSERT_TRUE(Pump([&] { return !Seen("reload").empty(); }));
    request->Cancel();
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0].error, "Request aborted");

    request->Load();
    ASSERT_TRUE(Pump([&] { return called.size() == 2; }));
    EXPECT_TRUE(called[1].success) << called[1].error;
    EXPECT_EQ(called[1].source, ESourceType::Origin);
    EXPECT_EQ(Text(called[1].data), "new body");
    // Further frames would bring out a late answer of the aborted transfer as a third call.
    for (int i = 0; i < 5; ++i) runtime_.RunFrames(1);
    EXPECT_EQ(called.size(), 2u);
}

// A cancelled request that still holds an earlier result is not called back, but can load again.
TEST_F(WebCacherFaultTest, ACancelledRequestHoldingAResultCanLoadAgain) {
    Serve("again", "first", "max-age=60", "\"v1\"");
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("again"), called);
    request->Load();
    ASSERT_TRUE(Pump([&] { return called.size() == 1; }));
    Later(std::chrono::seconds(120));
    server_.Script(FileRoute::PathOf("again"), ScriptedReply::Stall());
    request->Load();
    ASSERT_TRUE(request->Loading());
    // Cancelled on the wire (a load cancelled while queued is never sent, and the stall would
    // meet the next load).
    ASSERT_TRUE(Pump([&] { return Seen("again").size() == 2; }));
    request->Cancel();
    EXPECT_EQ(called.size(), 1u);
    EXPECT_FALSE(request->Loading());

    Serve("again", "second", "max-age=60", "\"v2\"");
    request->Load();
    ASSERT_TRUE(Pump([&] { return called.size() == 2; }));
    EXPECT_TRUE(called[1].success);
    EXPECT_EQ(Text(called[1].data), "second");
}

TEST_F(WebCacherFaultTest, AnInvalidKeyPatternReachesTheCallerAndLeavesTheRequestIdle) {
    Serve("pattern", "body");
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("pattern"), called);
    request->SetKeyGeneratePatten("(unclosed");
    // The setter takes the broken pattern; the error comes out of Load, and the request must be
    // idle after it so that the same object can load with a good pattern.
    EXPECT_THROW(request->Load(), std::regex_error);
    EXPECT_FALSE(request->Loading());
    request->SetKeyGeneratePatten(Request::KEY_PATTEN_WITHOUT_QUERY);
    request->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    EXPECT_TRUE(called[0].success);
}

// A body that does not decode as the request's kind is a failure: nothing delivered or stored.
TEST_F(WebCacherFaultTest, ABodyThatDoesNotDecodeFailsAndIsNotStored) {
    // The header would allow ten minutes of storage, so the empty tiers below are due to the
    // failed decoding. The code stays 200 because the transfer itself went well.
    Serve("not-audio", std::string(4096, 'j'), "max-age=600");
    auto result = LoadOnce<AudioClipRequest>(Url("not-audio"));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->code, 200);
    EXPECT_EQ(result->error, WebCacher::ERR_DECODE);
    EXPECT_EQ(result->data, nullptr);
    EXPECT_FALSE(Front().MemoryCacher()->HasKey(KeyOf("not-audio")));
    EXPECT_FALSE(Front().DiskCacher()->HasKey(KeyOf("not-audio")));
    ExpectSettled("not-audio");
}

// The key ignores the kind: a bytes request joins an audio load and reads no audio as bytes.
TEST_F(WebCacherFaultTest, AWaiterOfAnotherKindGetsNoPayloadOfTheWrongKind) {
    Serve("kinds", "plain bytes", "max-age=600");
    std::vector<Called> bytesCalled;
    // The bytes load fills the memory tier first. The audio request then gets the very same
    // record, and the type asked of DataAs decides: a clip gives null, the byte array is found.
    auto bytes = Make<BytesRequest>(Url("kinds"), bytesCalled);
    bytes->Load();
    ASSERT_TRUE(Pump([&] { return !bytesCalled.empty(); }));
    // Served the bytes from memory: an audio request reads no clip from them.
    auto audio = LoadOnce<AudioClipRequest>(Url("kinds"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->source, ESourceType::Memory);
    EXPECT_EQ(audio->data, bytesCalled[0].data);
    EXPECT_EQ(audio->data->DataAs<std::shared_ptr<Engine::AudioClip>>(), nullptr);
    EXPECT_NE(audio->data->DataAs<ByteArray>(), nullptr);
}

TEST_F(WebCacherFaultTest, ACallbackThatThrowsIsReportedAndTheOthersStillRun) {
    std::vector<std::string> reported;
    // The reporter receives an exception pointer, so the message is read by rethrowing it. The
    // lambda refers to a local list, which is why the reporter is cleared before the test ends.
    Pelk::Global::ExceptionHelper::SetCrashReporter([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            reported.push_back(error.what());
        }
    });
    Serve("throws", "body", "max-age=600");
    std::vector<Called> called;
    auto thrower = Make<BytesRequest>(Url("throws"), called);
    // This takes the place of the callback that fills the list, so the thrower adds nothing to it;
    // the single entry checked below comes from the reloader.
    thrower->SetCallback([&](Request&, bool, std::int64_t, const std::string&) {
        throw std::runtime_error("callback failed");
    });
    // A callback that loads the same key again starts or joins a load that is called back too.
    std::vector<Called> reloaded;
    auto reloader = Make<BytesRequest>(Url("throws"), called);
    auto inner = Make<BytesRequest>(Url("throws"), reloaded);
    reloader->SetCallback([&](Request& r, bool success, std::int64_t code, const std::string& e) {
        called.push_back({success, code, e, r.SourceType(), r.Data});
        // The inner load starts while the result of this key is still being handed out. The record
        // is in memory by then, so it is answered from there.
        inner->Load();
    });
    thrower->Load();
    reloader->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty() && !reloaded.empty(); }));
    Pelk::Global::ExceptionHelper::SetCrashReporter({});

    EXPECT_EQ(reported, std::vector<std::string>{"callback failed"});
    ASSERT_EQ(called.size(), 1u);
    EXPECT_TRUE(called[0].success);
    EXPECT_EQ(reloaded[0].source, ESourceType::Memory);
    EXPECT_FALSE(thrower->Loading());
    ExpectSettled("throws");
}

// The file exists, so the refusal comes from the form of the address; a bare path is refused as
// well as a file URL. The check belongs to the cache front, since the engine's WebRequest does
// accept file URLs.
TEST_F(WebCacherFaultTest, OnlyHttpAndHttpsAreFetched) {
    const auto local = folder_ / "secret.txt";
    std::ofstream(local) << "local file";
    for (const std::string& url : {"file://" + local.string(), local.string()}) {
        SCOPED_TRACE(url);
        auto result = LoadOnce(url);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->error, "Invalid url");
        EXPECT_EQ(result->data, nullptr);
    }
}

// Bad input from outside ends in the failure path with nothing locked or loading.
TEST_F(WebCacherFaultTest, BadAnswersEndInFailureWithNothingLeftBehind) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        // In seconds. The stall ends by running into its limit of one; the other two answers fail
        // by themselves.
        std::int32_t timeout;
    } cases[] = {
        {"stall", ScriptedReply::Stall(), 1},
        {"cut", ScriptedReply::CutBody(std::string(20000, 'c')), 10},
        {"error", ScriptedReply::ServerError(), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheStaleOnDisk(c.name);
        server_.Script(FileRoute::PathOf(c.name), c.reply);
        auto result = LoadOnce(Url(c.name), true, true, c.timeout);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->data, nullptr);
        EXPECT_FALSE(result->error.empty());
        ExpectSettled(c.name);
        // The stale copy is still there, unchanged.
        EXPECT_EQ(Front().DiskCacher()->Get(KeyOf(c.name)), std::optional<std::string>("cached"));
    }
}

// Neither max-age=abc nor the empty max-age has digits to read, so no lifetime is found and, with
// no Expires, the thousand days apply. The garbage does not count as no-store either: the body
// reaches the disk.
TEST_F(WebCacherFaultTest, AGarbageCacheControlFallsBackToTheOtherExpiryRules) {
    const std::string garbage = "\x01\x7f max-age=abc ;;; max-age= , =";
    Serve("garbage", "body", garbage);
    auto result = LoadOnce(Url("garbage"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->data->CacheInfo->expires,
              Utils::ConvertDateTimeInt(CacheClock::Now() + std::chrono::days(1000)));
    EXPECT_TRUE(Front().DiskCacher()->HasKey(KeyOf("garbage")));
}

TEST_F(WebCacherFaultTest, AnIndexOfRandomBytesStartsAnEmptyCacheThatWorks) {
    std::filesystem::create_directories(folder_ / "caches");
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // Index and orphan are put in place before the first load, so that the disk tier meets them
    // when it starts. No readable entry claims file 12345, so it is removed, and the one file
    // counted at the end is the new download.
    std::ofstream(folder_ / "caches" / "caches.json", std::ios::binary) << noise;
    std::ofstream(folder_ / "caches" / "12345", std::ios::binary) << "orphan";

    Serve("after-noise", "body");
    auto result = LoadOnce(Url("after-noise"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "caches" / "12345"));
    EXPECT_EQ(Front().DiskCacher()->Index().files.size(), 1u);
}

// A disk copy that no longer decodes is a failed disk read: it is thrown away, the picture comes
// from the web, and the good copy is what the disk holds afterwards.
TEST_F(WebCacherFaultTest, ADiskCopyThatDoesNotDecodeIsReplacedFromTheWeb) {
    const std::string png = TestSupport::TinyPng(4, 4);
    Serve("picture", png, "max-age=600");
    ASSERT_TRUE(LoadOnce<Texture2DRequest>(Url("picture")));
    const std::string file = Front().DiskCacher()->GetFilename(KeyOf("picture"));
    for (const std::string& damage : {std::string("not a picture"), png.substr(0, 20)}) {
        SCOPED_TRACE(damage.size());
        Front().MemoryCacher()->Collect(true);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;
        server_.ClearRequests();
        for (ESourceType expected : {ESourceType::Origin, ESourceType::Disk}) {
            Front().MemoryCacher()->Collect(true);
            auto result = LoadOnce<Texture2DRequest>(Url("picture"));
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->success) << result->error;
            EXPECT_EQ(result->source, expected);
            ASSERT_TRUE(result->data);
            EXPECT_NE(result->data->DataAs<std::shared_ptr<Engine::Texture>>(), nullptr);
        }
        EXPECT_EQ(Seen("picture").size(), 1u);
        EXPECT_EQ(Front().DiskCacher()->Get(KeyOf("picture")), std::optional<std::string>(png));
        ExpectSettled("picture");
    }
    // The web fails too: the load fails and the damaged copy is not written back.
    Front().MemoryCacher()->Collect(true);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a picture";
    server_.Script(FileRoute::PathOf("picture"), ScriptedReply::ServerError());
    auto failed = LoadOnce<Texture2DRequest>(Url("picture"));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->code, 500);
    EXPECT_FALSE(Front().DiskCacher()->HasKey(KeyOf("picture")));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A load whose every waiter went is not fetched and holds no place of the web limiter, whether it
// was still queued or already on the wire.
TEST_F(WebCacherFaultTest, ALoadEveryWaiterLeftIsNotFetchedAndFreesItsPlaceAtOnce) {
    Front().SetRemoteFileLoadLimitCapcity(1);
    Serve("busy", "busy body");
    Serve("again", "again body");
    server_.Script(FileRoute::PathOf("busy"),
                   ScriptedReply::Json("late").After(std::chrono::milliseconds(400)));
    std::vector<Called> busyCalled, firstCalled, secondCalled;
    auto busy = Make<BytesRequest>(Url("busy"), busyCalled);
    busy->Load();
    runtime_.RunFrames(1);
    ASSERT_EQ(Front().RunningWebLoads(), 1u);
    // Queued behind the busy transfer, cancelled, loaded again: one fetch of "again".
    auto first = Make<BytesRequest>(Url("again"), firstCalled);
    first->Load();
    first->Cancel();
    auto second = Make<BytesRequest>(Url("again"), secondCalled);
    second->Load();
    ASSERT_TRUE(Pump([&] { return !secondCalled.empty(); }));
    EXPECT_TRUE(secondCalled[0].success);
    EXPECT_EQ(Seen("again").size(), 1u);

    // On the wire: the place is free as soon as the last waiter goes.
    server_.Script(FileRoute::PathOf("busy"), ScriptedReply::Stall());
    auto stalled = Make<BytesRequest>(Url("busy"), busyCalled);
    Front().MemoryCacher()->Collect(true);
    Front().DiskCacher()->Collect(std::nullopt, true);
    stalled->Load();
    ASSERT_TRUE(Pump([&] { return Seen("busy").size() == 2; }));
    ASSERT_EQ(Front().RunningWebLoads(), 1u);
    stalled->Cancel();
    EXPECT_EQ(Front().RunningWebLoads(), 0u);
    ExpectSettled("busy");
}

// When the memory copy carries no validator (a 304 without any replaced them), the disk entry's
// validator revalidates, and its 304 is served.
TEST_F(WebCacherFaultTest, AMemoryCopyWithoutValidatorsRevalidatesWithTheDiskEntrys) {
    Serve("validators", "body", "max-age=60", "\"v1\"");
    ASSERT_TRUE(LoadOnce(Url("validators")));
    Later(std::chrono::seconds(120));
    auto bare = FileRoute::NotModified();
    bare.headers.emplace_back("Cache-Control", "max-age=60");
    server_.Script(FileRoute::PathOf("validators"), bare);
    auto revalidated = LoadOnce(Url("validators"));
    ASSERT_TRUE(revalidated);
    ASSERT_EQ(revalidated->source, ESourceType::Memory);
    EXPECT_TRUE(Front().MemoryCacher()->Get(KeyOf("validators"))->CacheInfo->etag.empty());

    Later(std::chrono::seconds(120));
    server_.ClearRequests();
    auto again = LoadOnce(Url("validators"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->success);
    EXPECT_EQ(again->source, ESourceType::Memory);
    EXPECT_EQ(Text(again->data), "body");
    const auto seen = Seen("validators");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("If-None-Match"), "\"v1\"");
}

// A body larger than the whole disk tier is delivered and kept in memory, but not stored on disk.
TEST_F(WebCacherFaultTest, ABodyLargerThanTheDiskLimitIsNotStoredOnDisk) {
    CacherSettings::MaxDiskCacheSize = 1000;
    const struct {
        const char* name;
        std::size_t size;
        bool onDisk;
    } cases[] = {{"small", 999, true}, {"exact", 1000, true}, {"large", 1001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.name, std::string(c.size, 'b'), "max-age=600");
        auto result = LoadOnce(Url(c.name));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->success);
        EXPECT_EQ(Text(result->data).size(), c.size);
        EXPECT_TRUE(Front().MemoryCacher()->HasKey(KeyOf(c.name)));
        EXPECT_EQ(Front().DiskCacher()->HasKey(KeyOf(c.name)), c.onDisk);
        EXPECT_EQ(std::filesystem::exists(Front().DiskCacher()->GetFilename(KeyOf(c.name))),
                  c.onDisk);
        Front().DiskCacher()->Collect(std::nullopt, true);
    }
}

} // namespace
