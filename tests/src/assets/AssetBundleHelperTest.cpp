// The hot-update fetcher against the local server: built-in copies by version, one download per
// bundle id kept by version, the MD5 check, replacement through a temporary file, the set of ids
// being fetched, and the refusals of unsafe ids and schemes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>

#include "BundleServerFixture.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/support/ShippedSettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/assets/BuildInAssetSOCenter.h"
#include "src/assets/PromptDialogAssetSO.h"
#include "src/assets/SpriteManager.h"
#include "src/foundation/SaveHelper.h"

using namespace AssetsTest;
using Game::Models::RemoteLocationModel;

namespace {

// A bundle holding one prompt template of that version and template key.
std::string PromptBundle(int version, const std::string& prefab) {
    // The last argument of AddText is the type name under which the asset is looked up when the
    // bundle is loaded. The prefab text goes into the JSON without escaping, so it must hold no
    // quotes or backslashes.
    Engine::AssetBundleWriter writer;
    writer.AddText(
        "Prompt",
        R"({"version":)" + std::to_string(version) + R"(,"promptDialogPrefab":")" + prefab + "\"}",
        "PromptDialogAssetSO");
    return ToText(writer.Bytes());
}

// AssetBundleHelper keeps its state and limits in static members, so the fixture clears them
// around each test. Load and Fetch start a call and pump until it ends; Load checks the asset
// handed to the completion, while Fetch gives only the path of the file kept on disk.
class AssetBundleHelperTest : public BundleServerTestBase {
protected:
    void SetUp() override {
        BundleServerTestBase::SetUp();
        AssetBundleHelper::Reset();
        BuildInAssetSOCenter::ResetInstance();
        // Tests lower these limits and do not put them back, so they are set again here; otherwise
        // the outcome would depend on the order of the tests.
        AssetBundleHelper::downloadStallSeconds = 30;
        AssetBundleHelper::waitFetchTimeoutSeconds = 250;
        AssetBundleHelper::maxBundleBytes = AssetBundleHelper::kDefaultMaxBundleBytes;
    }
    void TearDown() override {
        AssetBundleHelper::Reset();
        BundleServerTestBase::TearDown();
    }

    // Serves a prompt bundle under a name of the form linux-<id>-<version>-tail.
    RemoteLocationModel Location(const std::string& id, int version, const std::string& prefab) {
        // The helper reads the id and the version out of this name: "linux-skin-6-tail" is version
        // 6 of "skin". An id with a dash in it would shift the parts.
        const std::string name = "linux-" + id + "-" + std::to_string(version) + "-tail";
        const std::string bytes = PromptBundle(version, prefab);
        // Size and digest come from the very bytes being served, so a location made here passes
        // the MD5 check unless a test alters it.
        return {Serve(name, bytes), static_cast<int32_t>(bytes.size()), Md5Of(bytes)};
    }

    // The asset the completion received (none when it received none), after the call ends.
    std::shared_ptr<PromptDialogAssetSO> Load(const RemoteLocationModel& location) {
        // The completion is due on failure too, with an empty pointer. The flag separates a call
        // that delivered nothing from one that never called back.
        bool called = false;
        std::shared_ptr<PromptDialogAssetSO> got;
        auto task = AssetBundleHelper::LoadAssetFromBundleAsync<PromptDialogAssetSO>(
            location, [&](std::shared_ptr<PromptDialogAssetSO> asset) {
                EXPECT_FALSE(called) << "the completion runs once";
                called = true;
                got = std::move(asset);
            });
        EXPECT_TRUE(Pump([&] { return task.IsCompleted(); }));
        EXPECT_TRUE(called);
        EXPECT_FALSE(task.IsFaulted());
        return got;
    }

    std::optional<std::string> Fetch(const RemoteLocationModel& location,
                                     Engine::CancellationToken token = {}) {
        auto task = AssetBundleHelper::FetchAssetBundleAsync(location, token);
        EXPECT_TRUE(Pump([&] { return task.IsCompleted(); }, 20));
        // A call that is unfinished or faulted also gives no path, and Result is read only when
        // neither is the case.
        return task.IsCompleted() && !task.IsFaulted() ? task.Result() : std::nullopt;
    }

    // The file is named by the id alone, without a version, so a new version takes the place of
    // the old one.
    fs::path BundleFile(const std::string& id) { return folder_ / "data" / "AssetBundles" / id; }
};

TEST_F(AssetBundleHelperTest, BuiltInCopyServesVersionsUpToItsOwnAndANewerOneIsDownloadedOnce) {
    // The shipped catalogue holds the prompt template "prompt" at version 1.
    auto builtIn = Load(Location("prompt", 1, "FromBundle"));
    ASSERT_TRUE(builtIn);
    // The prefab name tells where the asset came from: "PromptDialog" is the shipped copy,
    // "FromBundle" the one on the server.
    EXPECT_EQ(builtIn->promptDialogPrefab, "PromptDialog");
    EXPECT_EQ(Downloads("linux-prompt-1-tail"), 0u);

    auto newer = Location("prompt", 2, "FromBundle");
    auto downloaded = Load(newer);
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->promptDialogPrefab, "FromBundle");
    EXPECT_EQ(downloaded->version, 2);
    EXPECT_TRUE(fs::exists(BundleFile("prompt")));
    // Kept by version: the same and any lower version reuse the file.
    ASSERT_TRUE(Load(newer));
    EXPECT_EQ(Downloads("linux-prompt-2-tail"), 1u);

    // The model reaches the store in the save pass, and a new process reads it back.
    Game::Helper::SaveHelper::Save();
    // Reset drops the entries held in memory. It must follow the save pass, or the version of the
    // downloaded file would be lost and the fetch below would download it again.
    AssetBundleHelper::Reset();
    ASSERT_TRUE(Fetch(newer));
    EXPECT_EQ(Downloads("linux-prompt-2-tail"), 1u);
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("ZB.WQ.AssetBundleHelper"));
}

TEST_F(AssetBundleHelperTest, SavedEntryServesLowerVersionsWhileItsFileExists) {
    auto v6 = Location("skin", 6, "Six");
    ASSERT_EQ(Fetch(v6), BundleFile("skin").string());
    auto v4 = Location("skin", 4, "Four");
    // The path is the same as for version 6, so the caller asking for 4 gets the newer file.
    EXPECT_EQ(Fetch(v4), BundleFile("skin").string());
    EXPECT_EQ(Downloads("linux-skin-4-tail"), 0u);

    // The entry for version 6 survives while its file is gone. An entry alone must not satisfy a
    // request, so version 4 is now downloaded.
    fs::remove(BundleFile("skin"));
    auto again = Load(v4);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->promptDialogPrefab, "Four");
    EXPECT_EQ(Downloads("linux-skin-4-tail"), 1u);
}

TEST_F(AssetBundleHelperTest, DigestsThatDoNotMatchFailEveryAttemptAndLeaveNoFile) {
    auto location = Location("skin", 3, "Three");
    struct Case {
        const char* name;
        std::string md5;
    };
    std::string upper = location.MD5;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The upper-case digest is right apart from its letter case and still fails, so the comparison
    // is exact. A missing digest counts as a mismatch, not as permission to skip the check.
    const Case cases[] = {{"upper-case", upper}, {"missing", ""}, {"other", Md5Of("x")}};
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteLocationModel wrong = location;
        wrong.MD5 = c.md5;
        EXPECT_FALSE(Load(wrong));
        // Each failing load makes four attempts. The request count grows over the cases to 4, 8
        // and 12, so the earlier total is subtracted.
        EXPECT_EQ(Downloads("linux-skin-3-tail") - before, 4u);
        before = Downloads("linux-skin-3-tail");
        EXPECT_FALSE(fs::exists(BundleFile("skin")));
        // A mark left behind after a failure would make the next request for this id wait for a
        // download that no longer runs.
        EXPECT_FALSE(AssetBundleHelper::IsFetching("skin"));
    }
    auto errors = AssetBundleHelper::RecentErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "MD5 not match"), errors.end());
}

TEST_F(AssetBundleHelperTest, TwoRequestsForOneIdAtOnceDownloadOnce) {
    auto location = Location("banner", 2, "Banner");
    // The delay keeps the first download open while the other two calls arrive. The scripted body
    // is built a second time and has to match the digest in the location, so PromptBundle must
    // give the same bytes for the same arguments.
    server_.Script(PomvexServer::BundleFiles::PathOf("linux-banner-2-tail"),
                   PomvexServer::ScriptedReply::Json(PromptBundle(2, "Banner"))
                       .After(std::chrono::milliseconds(150)));
    auto first = AssetBundleHelper::FetchAssetBundleAsync(location);
    auto second = AssetBundleHelper::FetchAssetBundleAsync(location);
    auto third = AssetBundleHelper::FetchAssetBundleAsync(location);
    ASSERT_TRUE(
        Pump([&] { return first.IsCompleted() && second.IsCompleted() && third.IsCompleted(); }));
    EXPECT_EQ(first.Result(), BundleFile("banner").string());
    // The callers that waited receive the first one's path, not an empty result.
    EXPECT_EQ(second.Result(), first.Result());
    EXPECT_EQ(third.Result(), first.Result());
    EXPECT_EQ(Downloads("linux-banner-2-tail"), 1u);
}

TEST_F(AssetBundleHelperTest, ReplacementGoesThroughATemporaryFileAndAFailureKeepsTheOldOne) {
    auto v1 = Location("stage", 1, "One");
    ASSERT_TRUE(Fetch(v1));
    const std::string old = ReadAll(BundleFile("stage"));

    auto v2 = Location("stage", 2, "Two");
    // Four errors use up all four attempts of one fetch. The script is then spent, and the later
    // Load gets the real bundle.
    server_.Script(PomvexServer::BundleFiles::PathOf("linux-stage-2-tail"),
                   PomvexServer::BundleFiles::ServerError(), 4);
    EXPECT_FALSE(Fetch(v2));
    // The old file keeps its bytes because the new version replaces it only after a complete and
    // matching download.
    EXPECT_EQ(ReadAll(BundleFile("stage")), old);
    EXPECT_FALSE(fs::exists(BundleFile("stage").string() + "_temp"));

    auto replaced = Load(v2);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->promptDialogPrefab, "Two");
    EXPECT_FALSE(fs::exists(BundleFile("stage").string() + "_temp"));
}

TEST_F(AssetBundleHelperTest, UnsafeIdsOtherSchemesAndUnparsableUrlsFetchNothing) {
    const std::string bytes = PromptBundle(9, "X");
    fs::create_directories(folder_ / "outside");
    // The file exists, has a well-formed name and matches the digest passed below, so the scheme
    // is the only reason left to refuse it. The temporary stream closes at the end of this
    // statement, which flushes the bytes.
    std::ofstream(folder_ / "outside" / "linux-x-9-t", std::ios::binary) << bytes;
    struct Case {
        const char* name;
        std::string url;
    };
    // The id becomes a file name, so ids such as ".." must be refused before a path is built from
    // them. In "linux-z-tail" the place of the version holds a word instead of a number.
    const Case cases[] = {
        {"dot-dot id", Url("linux-..-9-tail")},
        {"dot id", Url("linux-.-9-tail")},
        {"dots inside", Url("linux-a..b-9-tail")},
        {"empty id", Url("linux--9-tail")},
        {"space", Url("linux-a%20b-9-tail")},
        {"file scheme", "file://" + (folder_ / "outside" / "linux-x-9-t").string()},
        {"ftp scheme", "ftp://127.0.0.1/linux-y-9-t"},
        {"no version", Url("linux-z-tail")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Fetch({c.url, 0, Md5Of(bytes)}));
        EXPECT_FALSE(Load({c.url, 0, Md5Of(bytes)}));
    }
    // An empty request list shows that the refusal comes before any network access, not from a
    // failed reply.
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_FALSE(fs::exists(folder_ / "data" / "AssetBundles" / "x"));
    // A refused location must leave no mark behind, since no download would ever clear it.
    EXPECT_TRUE(AssetBundleHelper::fetchingBundleIDs.empty());
}

TEST_F(AssetBundleHelperTest, AStalledTransferTimesOutAndAWaiterWhoseTokenFiresLeavesTheIdMarked) {
    // The short limit lets all four stalled attempts run out quickly.
    AssetBundleHelper::downloadStallSeconds = 0.3;
    auto location = Location("slow", 1, "Slow");
    // One stall is scripted for each attempt, so the fetch after them gets the served bundle.
    server_.Script(PomvexServer::BundleFiles::PathOf("linux-slow-1-tail"),
                   PomvexServer::BundleFiles::Stall(), 4);
    auto first = AssetBundleHelper::FetchAssetBundleAsync(location);
    Engine::CancellationTokenSource waiterCancel;
    auto waiter = AssetBundleHelper::FetchAssetBundleAsync(location, waiterCancel.Token());
    // The cancel waits until the first caller's request has reached the server, so the second
    // caller is certainly waiting on a download in progress. The token belongs to the waiter alone
    // and must not stop that download.
    ASSERT_TRUE(Pump([&] { return Downloads("linux-slow-1-tail") >= 1; }));
    waiterCancel.Cancel();
    ASSERT_TRUE(Pump([&] { return waiter.IsCompleted(); }));
    EXPECT_EQ(waiter.Result(), std::nullopt);
    // The waiter's guard leaves the first caller's mark alone: no parallel download starts.
    EXPECT_TRUE(AssetBundleHelper::IsFetching("slow"));

    // Four stalled attempts end in their time-outs; the id is free again, and a fetch succeeds.
    ASSERT_TRUE(Pump([&] { return first.IsCompleted(); }, 20));
    EXPECT_EQ(first.Result(), std::nullopt);
    EXPECT_FALSE(AssetBundleHelper::IsFetching("slow"));
    EXPECT_EQ(Downloads("linux-slow-1-tail"), 4u);
    EXPECT_TRUE(Fetch(location));

    // A wait for someone else's download gives up after its own time-out.
    AssetBundleHelper::waitFetchTimeoutSeconds = 0.2;
    // The id is marked by hand with no download behind it, so nothing will clear the mark and the
    // wait can end only by its time-out.
    AssetBundleHelper::AddFetchingID("held");
    auto waitTask = AssetBundleHelper::WaitFetchEnd("held");
    ASSERT_TRUE(Pump([&] { return waitTask.IsCompleted(); }));
    // This wait ends in a fault, unlike the cancelled fetch above, which completed with no path.
    EXPECT_TRUE(waitTask.IsFaulted());
    // Giving up does not clear the mark, because it belongs to whoever set it.
    EXPECT_TRUE(AssetBundleHelper::IsFetching("held"));
}

TEST_F(AssetBundleHelperTest, ABundleWithoutTheTypeOrThatIsNoBundleGivesNone) {
    Engine::AssetBundleWriter writer;
    writer.AddText("Readme", "text only");
    const std::string textOnly = ToText(writer.Bytes());
    // The digest passed with these bytes is correct, so the junk gets through the MD5 check and
    // fails only when it is opened as a bundle.
    const std::string junk(4096, 'j');
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The two errors name different stages: the first bundle opens but holds no asset of the
    // requested type, the second does not open at all.
    const Case cases[] = {
        {"linux-texts-1-t", textOnly, "Load asset failed, type: PromptDialogAssetSO"},
        {"linux-junk-1-t", junk, "Load asset bundle failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Load also checks that the task did not fault, so both failures reach the caller only as
        // an empty asset.
        EXPECT_FALSE(Load({Serve(c.name, c.bytes), 0, Md5Of(c.bytes)}));
        auto errors = AssetBundleHelper::RecentErrors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end());
    }
}

TEST_F(AssetBundleHelperTest, ASavePassBeforeAnyFetchWritesNoDocument) {
    // SetUp has reset the helper, so there is no entry to save, and the save pass must not create
    // the key for an empty model.
    Game::Helper::SaveHelper::Save();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("ZB.WQ.AssetBundleHelper"));
}

TEST_F(AssetBundleHelperTest, SeveralLocationsSharingABundleOpenItOnce) {
    auto a = Location("multi", 2, "Multi");
    auto b = Location("other", 3, "Other");
    std::vector<std::shared_ptr<PromptDialogAssetSO>> got;
    // Results keep the order and number of the locations. The empty location still takes its slot,
    // so a caller can match results to requests by index.
    auto task = AssetBundleHelper::LoadAssetsFromBundlesAsync<PromptDialogAssetSO>(
        {a, b, a, std::nullopt},
        [&](std::vector<std::shared_ptr<PromptDialogAssetSO>> assets) { got = std::move(assets); });
    ASSERT_TRUE(Pump([&] { return task.IsCompleted(); }));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]->promptDialogPrefab, "Multi");
    EXPECT_EQ(got[1]->promptDialogPrefab, "Other");
    // Equal pointers mean both requests share one asset object, which separate openings of the
    // bundle would not give.
    EXPECT_EQ(got[2], got[0]);
    EXPECT_FALSE(got[3]);
}

TEST_F(AssetBundleHelperTest, CatalogueAndIconAtlasesComeFromTheGamesContent) {
    auto center = BuildInAssetSOCenter::Instance();
    ASSERT_TRUE(center);
    EXPECT_EQ(BuildInAssetSOCenter::Instance(), center); // cached
    // The presence check comes first because operator[] on a map inserts an empty entry for a
    // missing key.
    ASSERT_TRUE(center->buildInAssets.count("prompt"));
    auto prompt = std::dynamic_pointer_cast<PromptDialogAssetSO>(center->buildInAssets["prompt"]);
    ASSERT_TRUE(prompt);
    EXPECT_GE(prompt->version, 1);

    auto& icons = SpriteManager::Instance();
    auto boom = icons.GetIcon(SpriteManager::IconType::BoosterIcon, "Boom");
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->rect().width, 64);
    EXPECT_TRUE(icons.GetIcon(SpriteManager::IconType::RewardIcon, "Coin"));
    // A name the atlas does not hold gives an empty pointer, and the lookup adds nothing: three
    // lookups leave two entries below.
    EXPECT_FALSE(icons.GetIcon(SpriteManager::IconType::RewardIcon, "Nope"));
    EXPECT_EQ(icons.allSprites.size(), 2u);
}

// A bundle on a slow link takes as long as it needs while bytes keep coming; only a transfer that
// stops moving is given up, each of its attempts about the stall limit after its last byte.
TEST_F(AssetBundleHelperTest, ASlowDownloadThatKeepsMovingFinishesAndOneThatStopsIsGivenUp) {
    AssetBundleHelper::downloadStallSeconds = 1;
    const std::string bytes = PromptBundle(1, "Trickled");
    const fs::path file = folder_ / "trickled.bundle";
    std::ofstream(file, std::ios::binary) << bytes;
    // The transfers need control over when bytes arrive, so a separate script serves the file in
    // pieces in place of the fixture's server.
    TestSupport::PythonServer trickle(
        std::string(POMVEX_SOURCE_DIR) + "/tests/engine/net/trickle_server.py", {file.string()});
    ASSERT_GT(trickle.port(), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(trickle.port());
    // Far longer than the stall limit in all, never a second without a byte.
    const std::size_t piece = bytes.size() / 8 + 1;
    const RemoteLocationModel moving{
        base + "/trickle/300/" + std::to_string(piece) + "/linux-trickled-1-tail",
        static_cast<int32_t>(bytes.size()), Md5Of(bytes)};
    const auto start = std::chrono::steady_clock::now();
    auto got = AssetBundleHelper::FetchAssetBundleAsync(moving);
    ASSERT_TRUE(Pump([&] { return got.IsCompleted(); }, 20));
    // The transfer took over twice the stall limit and still succeeded, so the limit applies to
    // the silence between bytes, not to the whole download.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
    ASSERT_EQ(got.Result(), std::optional<std::string>(BundleFile("trickled").string()));
    EXPECT_EQ(ReadAll(BundleFile("trickled")), bytes);

    const RemoteLocationModel stopping{
        base + "/stall/50/" + std::to_string(piece) + "/linux-stopping-1-tail",
        static_cast<int32_t>(bytes.size()), Md5Of(bytes)};
    auto lost = AssetBundleHelper::FetchAssetBundleAsync(stopping);
    // The longer allowance covers several attempts, each of which has to wait out the stall limit
    // before it is given up.
    ASSERT_TRUE(Pump([&] { return lost.IsCompleted(); }, 30));
    EXPECT_EQ(lost.Result(), std::nullopt);
    EXPECT_FALSE(fs::exists(BundleFile("stopping")));
    EXPECT_FALSE(AssetBundleHelper::IsFetching("stopping"));
}

// A bundle larger than the cap (a server announcing one size and sending more, or sending without
// end) fails every attempt and leaves no file; the cap is a setting shipped at 32 MiB.
TEST_F(AssetBundleHelperTest, ABundleLargerThanTheCapFailsAndLeavesNoFile) {
    // The shipped value is read and checked before the cases below replace it. 32u << 20 is
    // 33,554,432 bytes.
    AssetBundleHelper::UseSettings(TestSupport::ShippedSettings());
    EXPECT_EQ(AssetBundleHelper::maxBundleBytes, 32u << 20);

    Engine::AssetBundleWriter writer;
    writer.AddText("Prompt", R"({"version":1,"promptDialogPrefab":"Big"})", "PromptDialogAssetSO");
    writer.AddText("Padding", std::string(200000, 'p'));
    const std::string big = ToText(writer.Bytes());
    // The location announces 1000 bytes in both cases. The second still succeeds, so the announced
    // size does not decide; the cap is held against what arrives.
    const RemoteLocationModel location{Serve("linux-big-1-tail", big),
                                       static_cast<int32_t>(1000), Md5Of(big)};
    // The two caps lie one byte apart around the real size: a bundle exactly as large as the cap
    // is accepted, and one byte more is refused.
    const struct {
        std::uint64_t cap;
        bool fits;
    } cases[] = {{big.size() - 1, false}, {big.size(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        // Entries, files and recorded requests are all cleared, so neither case can reuse a file
        // from the other and the download count starts at zero.
        AssetBundleHelper::Reset();
        fs::remove_all(folder_ / "data" / "AssetBundles");
        server_.ClearRequests();
        AssetBundleHelper::maxBundleBytes = c.cap;
        EXPECT_EQ(Fetch(location).has_value(), c.fits);
        EXPECT_EQ(fs::exists(BundleFile("big")), c.fits);
        // A bundle that is too large is retried like any other failure, so it costs four requests,
        // where a fitting one costs one.
        EXPECT_EQ(Downloads("linux-big-1-tail"), c.fits ? 1u : 4u);
        // Nothing partial is left beside it.
        std::size_t files = 0;
        // directory_iterator throws for a missing folder, and after a failed fetch the folder may
        // not exist.
        if (fs::exists(folder_ / "data" / "AssetBundles"))
            for ([[maybe_unused]] const auto& entry :
                 fs::directory_iterator(folder_ / "data" / "AssetBundles"))
                ++files;
        EXPECT_EQ(files, c.fits ? 1u : 0u);
    }
}

} // namespace
