/*
 * Follows ordinary loads through the cache front: memory first, then disk, then a transfer shared
 * by the requests of one key, with the result stored according to the request's flags and the
 * response headers. The tests compare what the callbacks received, how many requests the server
 * saw and what the tiers hold afterwards. Clearing the memory tier between two loads makes the
 * disk answer, and moving the clock past max-age forces a revalidation. Fresh memory hits call
 * back inside Load, while other loads are pumped until the result arrives. A second group covers
 * textures, thumbnails and asset bundles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"
#include "src/webcache/AssetBundleRequest.h"
#include "src/webcache/AudioClipRequest.h"
#include "src/webcache/BytesRequest.h"
#include "src/webcache/TextRequest.h"
#include "src/webcache/Texture2DRequest.h"
#include "src/webcache/Utils.h"
#include "src/webcache/WebCacher.h"
#include "tests/src/webcache/FrontFixture.h"
#include "tests/support/SilentMp3.h"
#include "tests/support/TinyPng.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;
using PomvexServer::FileRoute;
using PomvexServer::ScriptedReply;

namespace {

class WebCacherTest : public FrontTestBase {};

TEST_F(WebCacherTest, RequestsOfOneKeyShareOneTransferAndOneResult) {
    Serve("shared", "body");
    std::vector<Called> called;
    std::vector<std::shared_ptr<BytesRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        requests.push_back(Make<BytesRequest>(Url("shared"), called));
        requests.back()->Load();
    }
    // Loads are counted when they are asked for, so three are on record before the transfer has
    // ended.
    EXPECT_EQ(Front().Statistics().Total(), 3);
    ASSERT_TRUE(Pump([&] { return called.size() == 3; }));

    EXPECT_EQ(Seen("shared").size(), 1u);
    for (const Called& c : called) {
        EXPECT_TRUE(c.success);
        EXPECT_EQ(c.code, 200);
        EXPECT_EQ(c.source, ESourceType::Origin);
        EXPECT_EQ(c.data, called.front().data); // the same record, decoded once
    }
    EXPECT_EQ(Text(called.front().data), "body");
    // One load started the transfer and the other two joined it, which gives a rate of 2 out of 3.
    EXPECT_FLOAT_EQ(Front().Statistics().GetRate("origin"), 2.0f / 3.0f);
    for (const auto& request : requests) EXPECT_FALSE(request->Loading());
    EXPECT_FALSE(Front().IsLoading(requests.front()->Key()));
}

TEST_F(WebCacherTest, EachKindDecodesItsResultFromTheWebAndFromDisk) {
    const auto mp3 = TestSupport::SilentMp3(8);
    // The last letter takes two bytes in UTF-8, so a wrong conversion of the text would show.
    Serve("text", "caf\xC3\xA9", "max-age=600");
    Serve("clip", std::string(mp3.begin(), mp3.end()), "max-age=600");
    // The web pass has to come first, because it writes the files that the disk pass reads once
    // the memory tier is cleared.
    for (bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk ? "disk" : "web");
        if (fromDisk) Front().MemoryCacher()->Collect(true);
        auto text = LoadOnce<TextRequest>(Url("text"));
        ASSERT_TRUE(text && text->success);
        EXPECT_EQ(text->source, fromDisk ? ESourceType::Disk : ESourceType::Origin);
        ASSERT_NE(text->data->DataAs<std::string>(), nullptr);
        EXPECT_EQ(*text->data->DataAs<std::string>(), "caf\xC3\xA9");

        auto clip = LoadOnce<AudioClipRequest>(Url("clip"));
        ASSERT_TRUE(clip && clip->success) << clip->error;
        auto* decoded = clip->data->DataAs<std::shared_ptr<Engine::AudioClip>>();
        ASSERT_TRUE(decoded && *decoded);
        // An MPEG-1 Layer III frame holds 1152 samples, so eight frames give 9216.
        EXPECT_EQ((*decoded)->samples(), 8 * 1152);
        // Size is the length of the encoded file, not of the decoded samples.
        EXPECT_EQ(clip->data->Size(), static_cast<std::int64_t>(mp3.size()));
    }
}

TEST_F(WebCacherTest, ALoadFallsThroughFromMemoryToDiskToTheWeb) {
    Serve("tiers", "v1", "max-age=600");
    auto web = LoadOnce(Url("tiers"));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->source, ESourceType::Origin);

    // A fresh memory copy answers inside Load, with code 0 and no transfer.
    std::vector<Called> called;
    auto memory = Make<BytesRequest>(Url("tiers"), called);
    memory->Load();
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0].source, ESourceType::Memory);
    EXPECT_EQ(called[0].code, 0);
    EXPECT_EQ(called[0].data, web->data);
    EXPECT_TRUE(memory->ResponseRaw().empty());

    // Without the memory copy the file answers, decoded anew.
    Front().MemoryCacher()->Collect(true);
    auto disk = LoadOnce(Url("tiers"));
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->source, ESourceType::Disk);
    EXPECT_TRUE(disk->success);
    EXPECT_EQ(Text(disk->data), "v1");

    // Without either, the web again.
    Front().MemoryCacher()->Collect(true);
    // Both tiers have to be emptied; the file is still fresh and would otherwise answer with v1
    // although the server now has v2.
    Front().DiskCacher()->RemoveKey(memory->Key());
    Serve("tiers", "v2", "max-age=600");
    auto again = LoadOnce(Url("tiers"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->source, ESourceType::Origin);
    EXPECT_EQ(Text(again->data), "v2");
    // These are the first load and the last; the memory and disk answers in between cost no
    // request.
    EXPECT_EQ(Seen("tiers").size(), 2u);
}

// A stale copy is revalidated with its validator; the 304 serves the copy.
TEST_F(WebCacherTest, StaleCopiesRevalidateByETagAndByLastModified) {
    const std::string date = "Sat, 26 Dec 2026 10:00:00 GMT";
    struct Case {
        const char* name;
        std::string etag, lastModified;
        bool fromMemory;
        // The header the second request must carry. With both a tag and a date stored, as in
        // etag-disk, the tag's header is the one checked.
        const char* validator;
        std::string value;
    } cases[] = {
        {"etag-memory", "\"v1\"", "", true, "If-None-Match", "\"v1\""},
        {"date-memory", "", date, true, "If-Modified-Since", date},
        {"etag-disk", "\"v1\"", date, false, "If-None-Match", "\"v1\""},
        {"date-disk", "", date, false, "If-Modified-Since", date},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.name, "payload", "max-age=60", c.etag, c.lastModified);
        auto first = LoadOnce(Url(c.name));
        ASSERT_TRUE(first && first->success);
        const std::string key = Request::GetKey(Url(c.name), "GET");
        // Noted before the 304, which has no body: renewing the entry must not overwrite the size
        // with that of the empty answer.
        const std::int64_t storedSize = Front().DiskCacher()->Index()._files.at(key)->size;
        if (!c.fromMemory) Front().MemoryCacher()->Collect(true);
        Later(std::chrono::seconds(120));

        auto second = LoadOnce(Url(c.name));
        ASSERT_TRUE(second);
        const auto seen = Seen(c.name);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].Header(c.validator), c.value);
        EXPECT_TRUE(second->success);
        EXPECT_EQ(Text(second->data), "payload");
        // max-age is counted anew from the revalidation: cached at second 0 and asked again at
        // 120, the copy now lasts until 180 instead of 60.
        const std::int32_t renewed = Utils::NowCacheTime() + 60;
        if (c.fromMemory) {
            EXPECT_EQ(second->source, ESourceType::Memory);
            // A copy renewed in memory reports code 0 like a plain memory hit, although the server
            // was asked; the disk path passes on the 304.
            EXPECT_EQ(second->code, 0);
            EXPECT_EQ(second->data, first->data);
            EXPECT_EQ(second->data->CacheInfo->expires, renewed);
            EXPECT_TRUE(Front().MemoryCacher()->IsInTime(key));
        } else {
            EXPECT_EQ(second->source, ESourceType::Disk);
            EXPECT_EQ(second->code, 304);
            const auto& entry = *Front().DiskCacher()->Index()._files.at(key);
            EXPECT_EQ(entry.cacheinfo->expires, renewed);
            EXPECT_EQ(entry.size, storedSize);
            EXPECT_TRUE(Front().DiskCacher()->IsInTime(key));
        }
        EXPECT_FALSE(Front().IsLoading(key));
    }
}

// The cases differ in the disk alone. When the request obeys the response, no-store, no-cache in
// capitals or small letters, and max-age=0 keep the body off the disk, while the memory tier holds
// it in all five cases.
TEST_F(WebCacherTest, StorageFollowsTheWaitersFlagsAndTheResponse) {
    struct Case {
        const char* name;
        std::string cacheControl;
        bool obey;
        bool inMemory, onDisk;
    } cases[] = {
        {"plain", "", true, true, true},
        {"no-store", "no-store", true, true, false},
        {"no-cache", "public, No-Cache", true, true, false},
        {"max-age-0", "max-age=0", true, true, false},
        // A waiter that does not ask to obey the response stores it all the same.
        {"ignored", "no-store", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.name, "body", c.cacheControl);
        std::vector<Called> called;
        auto request = Make<BytesRequest>(Url(c.name), called);
        request->Load(true, true, 10, c.obey);
        ASSERT_TRUE(Pump([&] { return !called.empty(); }));
        EXPECT_EQ(Front().MemoryCacher()->HasKey(request->Key()), c.inMemory);
        EXPECT_EQ(Front().DiskCacher()->HasKey(request->Key()), c.onDisk);
    }
}

TEST_F(WebCacherTest, SendTouchesNeitherTierAndSendsNoValidator) {
    Serve("send", "old", "max-age=600", "\"e1\"");
    auto cached = LoadOnce(Url("send"));
    ASSERT_TRUE(cached && cached->success);
    const std::string key = Request::GetKey(Url("send"), "GET");
    // Taken while the tiers hold the first body, to be compared after Send has fetched another.
    const auto fileBefore = Front().DiskCacher()->Get(key);

    Serve("send", "new", "max-age=600", "\"e2\"");
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("send"), called);
    // The cached copy is fresh for ten minutes, so Load would be answered from memory. Send goes
    // to the server regardless, and without the stored tag, so it gets the whole new body.
    request->Send();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    EXPECT_EQ(called[0].source, ESourceType::Origin);
    EXPECT_EQ(Text(called[0].data), "new");
    EXPECT_FALSE(Seen("send").back().Header("If-None-Match"));
    EXPECT_EQ(Front().MemoryCacher()->Get(key), cached->data);
    EXPECT_EQ(Front().DiskCacher()->Get(key), fileBefore);
    // The entry keeps the old tag beside the old bytes; a new tag there would let a later 304
    // confirm the wrong body.
    EXPECT_EQ(Front().DiskCacher()->GetInfo(key)->cacheinfo->etag, "\"e1\"");
}

TEST_F(WebCacherTest, CancellingTheOnlyWaiterAbortsTheTransferAndOneOfTwoKeepsIt) {
    // The only waiter: the transfer stops, so the limiter's single place is free for the next.
    Front().SetRemoteFileLoadLimitCapcity(1);
    Serve("slow", "late");
    Serve("next", "next");
    server_.Script(PomvexServer::FileRoute::PathOf("slow"), ScriptedReply::Stall());
    std::vector<Called> called;
    auto only = Make<BytesRequest>(Url("slow"), called);
    only->Load();
    // The transfer must be running, and so hold the single place, when it is cancelled.
    ASSERT_TRUE(Pump([&] { return !Seen("slow").empty(); }));
    only->Cancel();
    ASSERT_EQ(called.size(), 1u);
    EXPECT_FALSE(called[0].success);
    EXPECT_EQ(called[0].code, 0);
    EXPECT_EQ(called[0].error, "Request aborted");
    EXPECT_FALSE(only->Loading());
    // With the place still taken by the stalled transfer, this load could not start.
    auto next = LoadOnce(Url("next"));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->success);

    // One of two: the other still gets the answer.
    server_.Script(PomvexServer::FileRoute::PathOf("pair"),
                   ScriptedReply::Json("pair body").After(std::chrono::milliseconds(300)));
    Serve("pair", "unused");
    std::vector<Called> first, second;
    auto a = Make<BytesRequest>(Url("pair"), first);
    auto b = Make<BytesRequest>(Url("pair"), second);
    a->Load();
    b->Load();
    ASSERT_TRUE(Pump([&] { return !Seen("pair").empty(); }));
    // The delay of 300 milliseconds leaves room to cancel while the shared transfer is still
    // running.
    a->Cancel();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].error, "Request aborted");
    ASSERT_TRUE(Pump([&] { return !second.empty(); }));
    EXPECT_TRUE(second[0].success);
    EXPECT_EQ(Text(second[0].data), "pair body");
    // Still one call: the cancelled request is not called a second time when the body arrives.
    EXPECT_EQ(first.size(), 1u);

    // Cancelling a request that has delivered does nothing.
    b->Cancel();
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(WebCacherTest, ProgressIsReportedOnlyWhileATransferRuns) {
    Serve("progress", std::string(200000, 'p'), "max-age=600");
    std::vector<float> reports;
    std::vector<Called> called;
    auto request = Make<BytesRequest>(Url("progress"), called);
    request->SetProgress([&](Request&, float value) { reports.push_back(value); });
    request->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    ASSERT_FALSE(reports.empty());
    // Reports stay below 1, so the end of a transfer has to be learnt from the callback and not
    // from the progress.
    for (float value : reports) EXPECT_TRUE(value >= 0 && value < 1) << value;

    // A memory hit reports none; an empty full URL reports 1.
    reports.clear();
    called.clear();
    request->Load();
    EXPECT_EQ(called.size(), 1u);
    EXPECT_TRUE(reports.empty());
    auto empty = Make<BytesRequest>("", called);
    empty->SetProgress([&](Request&, float value) { reports.push_back(value); });
    // An empty URL fails inside Load without a transfer, so the result can be checked without
    // pumping.
    empty->Load();
    ASSERT_EQ(called.size(), 2u);
    EXPECT_EQ(called[1].error, "Invalid url");
    EXPECT_EQ(called[1].source, ESourceType::None);
    EXPECT_EQ(reports, std::vector<float>{1.0f});
}

TEST_F(WebCacherTest, ADeliveredWebRequestIsReleasedItsTimeOutPlusOneSecondLater) {
    Serve("kept", "body");
    for (std::int32_t timeout : {2, 0}) {
        SCOPED_TRACE(timeout);
        // Both tiers are emptied on each pass, or the second load would make no web request to
        // keep.
        Front().MemoryCacher()->Collect(true);
        Front().DiskCacher()->RemoveKey(Request::GetKey(Url("kept"), "GET"));
        ASSERT_TRUE(LoadOnce(Url("kept"), true, true, timeout));
        ASSERT_EQ(Front().KeptWebRequests(), 1u);
        // A time-out of 2 keeps the request for 3 seconds and one of 0 keeps it for 10. The checks
        // lie half a second to either side: at 2.5 and 3.5, then at 9.5 and 10.5.
        const double keep = timeout > 0 ? timeout + 1.0 : 10.0;
        runtime_.RunFor(keep - 0.5, 0.1);
        EXPECT_EQ(Front().KeptWebRequests(), 1u);
        runtime_.RunFor(1.0, 0.1);
        EXPECT_EQ(Front().KeptWebRequests(), 0u);
    }
}

TEST_F(WebCacherTest, TheFrontIsOneSceneSingletonWithItsTiersAndLimits) {
    auto request = std::make_shared<BytesRequest>("");
    request->Cancel(); // makes the front
    WebCacher& front = Front();
    EXPECT_EQ(front.gameObject().name(), "(singleton) Brask.Tools.UWebCache.WebCacher");
    ASSERT_NE(front.MemoryCacher(), nullptr);
    ASSERT_NE(front.DiskCacher(), nullptr);
    EXPECT_EQ(front.DiskCacher()->CacheDir(), folder_.string() + "/caches/");
    EXPECT_EQ(front.RemoteFileLoadLimitCapcity(), 10);
    EXPECT_EQ(front.LocalFileLoadLimitCapcity(), 10);
    front.SetLocalFileLoadLimitCapcity(3);
    // The front passes the limit on to the disk tier's own limiter.
    EXPECT_EQ(front.DiskCacher()->GetTaskLimiter().Capacity(), 3);
}

} // namespace

namespace {

class TextureRequestTest : public FrontTestBase {};

// The sides are rounded up to powers of two and a pixel counts four bytes: 3 x 5 becomes 4 x 8,
// which is 128 bytes, 16 x 16 stays as it is with 1024, and 17 x 1 becomes 32 x 1, again 128. The
// texture itself keeps its true width and height.
TEST_F(TextureRequestTest, TexturesDecodeAndCountTheirPowerOfTwoSize) {
    struct Case {
        int width, height;
        std::int64_t memorySize;
    } cases[] = {{3, 5, 4 * 8 * 4}, {16, 16, 16 * 16 * 4}, {17, 1, 32 * 1 * 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string name = "image-" + std::to_string(c.width);
        const std::string png = TestSupport::TinyPng(c.width, c.height);
        Serve(name, png, "max-age=600");
        auto result = LoadOnce<Texture2DRequest>(Url(name));
        ASSERT_TRUE(result && result->success) << result->error;
        auto* texture = result->data->DataAs<std::shared_ptr<Engine::Texture>>();
        ASSERT_TRUE(texture && *texture);
        EXPECT_EQ((*texture)->width(), c.width);
        EXPECT_EQ((*texture)->height(), c.height);
        // Size counts the PNG file and MemorySize the rounded, decoded texture, so one record
        // carries two different figures.
        EXPECT_EQ(result->data->Size(), static_cast<std::int64_t>(png.size()));
        EXPECT_EQ(result->data->MemorySize, c.memorySize);
        // From disk the same.
        Front().MemoryCacher()->Collect(true);
        auto disk = LoadOnce<Texture2DRequest>(Url(name));
        ASSERT_TRUE(disk && disk->success);
        EXPECT_EQ(disk->source, ESourceType::Disk);
        EXPECT_EQ(disk->data->MemorySize, c.memorySize);
    }
}

TEST_F(TextureRequestTest, AThumbnailIsReportedOnlyWhileTheMainTextureIsMissing) {
    Serve("thumb", TestSupport::TinyPng(2, 2), "max-age=600");
    // The late answer lets the thumbnail arrive while the main texture is still missing.
    server_.Script(
        FileRoute::PathOf("main"),
        ScriptedReply::Json(TestSupport::TinyPng(8, 8)).After(std::chrono::milliseconds(300)));
    std::vector<Called> called;
    auto main = Make<Texture2DRequest>(Url("main"), called);
    std::vector<int> thumbnails;
    auto thumb = main->SetThumbnail(Url("thumb"), [&](Request& request, const auto& texture) {
        EXPECT_EQ(&request, main.get());
        thumbnails.push_back(texture->width());
    });
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(main->SetThumbnail("", nullptr), thumb); // an empty URL keeps it
    // Setting the thumbnail again replaces the callback instead of adding one, which is why the
    // list below holds a single 2, the width of the 2 x 2 picture.
    main->SetThumbnail(Url("thumb"), [&](Request&, const auto& texture) {
        thumbnails.push_back(texture->width());
    });
    main->Load();
    ASSERT_TRUE(Pump([&] { return !called.empty(); }));
    EXPECT_EQ(thumbnails, std::vector<int>{2});
    EXPECT_TRUE(called[0].success);

    // Once the main texture is in memory, the thumbnail is not loaded at all.
    server_.ClearRequests();
    thumbnails.clear();
    called.clear();
    auto again = Make<Texture2DRequest>(Url("main"), called);
    again->SetThumbnail(Url("thumb"), [&](Request&, const auto&) { thumbnails.push_back(0); });
    // The main texture is answered from memory inside Load, so there is no gap for a thumbnail to
    // fill.
    again->Load();
    EXPECT_EQ(called.size(), 1u);
    EXPECT_TRUE(thumbnails.empty());
    EXPECT_TRUE(Seen("thumb").empty());

    // LoadThumbnail loads at once (here from memory) and reports while the main request holds
    // nothing; an empty URL loads nothing.
    auto fresh = Make<Texture2DRequest>(Url("other"), called);
    fresh->LoadThumbnail("", [&](Request&, const auto&) { thumbnails.push_back(-1); });
    fresh->LoadThumbnail(Url("thumb"), [&](Request& request, const auto& texture) {
        // The callback is handed the main request, not the inner one that fetched the thumbnail.
        EXPECT_EQ(&request, fresh.get());
        thumbnails.push_back(texture->width());
    });
    // A single 2 and no -1: the empty URL made no call, and the other thumbnail came back without
    // pumping.
    EXPECT_EQ(thumbnails, std::vector<int>{2});
}

TEST_F(TextureRequestTest, TenMegabytesOfJunkServedAsAnImageFail) {
    server_.Script(FileRoute::PathOf("junk.png"), ScriptedReply::Garbage(10 * 1024 * 1024));
    auto result = LoadOnce<Texture2DRequest>(Url("junk.png"), true, true, 10);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    // The transfer succeeds, hence the 200; the failure comes from decoding, and the junk must
    // reach neither tier, or later loads would find it there.
    EXPECT_EQ(result->code, 200);
    EXPECT_EQ(result->data, nullptr);
    const std::string key = Request::GetKey(Url("junk.png"), "GET");
    EXPECT_FALSE(Front().MemoryCacher()->HasKey(key));
    EXPECT_FALSE(Front().DiskCacher()->HasKey(key));
    EXPECT_FALSE(Front().IsLoading(key));
}

TEST_F(TextureRequestTest, AnAssetBundleOpensFromTheWebAndFromDisk) {
    const auto bytes = Engine::AssetBundleWriter().AddText("greeting", "hello").Bytes();
    Serve("bundle", std::string(bytes.begin(), bytes.end()), "max-age=600");
    // Origin stands before Disk, as the first load writes the file that the second one opens.
    for (ESourceType expected : {ESourceType::Origin, ESourceType::Disk}) {
        if (expected == ESourceType::Disk) Front().MemoryCacher()->Collect(true);
        auto result = LoadOnce<AssetBundleRequest>(Url("bundle"));
        ASSERT_TRUE(result && result->success) << result->error;
        EXPECT_EQ(result->source, expected);
        auto* bundle = result->data->DataAs<std::shared_ptr<Engine::AssetBundle>>();
        ASSERT_TRUE(bundle && *bundle);
        EXPECT_EQ((*bundle)->LoadAsset<Engine::TextAsset>("greeting")->text, "hello");
    }
    // The transfer goes well, but the bytes do not open as a bundle, and that fails the load.
    Serve("not-bundle", "plain text", "max-age=600");
    auto refused = LoadOnce<AssetBundleRequest>(Url("not-bundle"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
}

} // namespace
