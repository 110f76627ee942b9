// The URL-keyed bundle cache against the local server: the table of cases of one request, callers
// of one URL at once, the cleaning by access time and its switches, the kept-open bundle, and bad
// input that must end in the failure path without a hang or a lock left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "BundleServerFixture.h"
#include "engine/assets/FileAccessTime.h"
#include "engine/assets/TextAsset.h"
#include "src/account/AppConfigManager.h"
#include "src/assets/AssetCacheConfig.h"
#include "src/assets/SimpleAssetBundleManager.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/Singleton.h"
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/ServerLogManager.h"

using namespace AssetsTest;
using Game::Models::RemoteLocationModel;
using Pelk::AssetBundles::AssetCacheConfig;
using Pelk::AssetBundles::SimpleAssetBundleManager;
using Pelk::Global::ExceptionHelper;

namespace {

// Packs two entries: "SkinSO" with the caller's text, and "Other", whose third argument gives it
// another type so that a request for a text asset under that name finds nothing usable. The bytes
// come back as a string because the fixture serves and hashes strings.
std::string SkinBundle(const std::string& text) {
    Engine::AssetBundleWriter writer;
    writer.AddText("SkinSO", text).AddText("Other", "not an image", "texture");
    return ToText(writer.Bytes());
}

// An exception_ptr can be read only by rethrowing it. Anything not derived from std::exception
// becomes "?", so a comparison with the expected text fails instead of the exception leaving the
// helper. The pointer must not be null, as rethrow_exception requires.
std::string Message(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "?";
    }
}

// The manager, the log, the singletons and the socket helper are reached through static members,
// so their state outlives a test object. SetUp and TearDown both reset it, which keeps the tests
// independent of their order.
class SimpleAssetBundleManagerTest : public BundleServerTestBase {
protected:
    void SetUp() override {
        BundleServerTestBase::SetUp();
        Pelk::Utility::SingletonRegistry::ResetAll();
        ServerLogManager::ResetState();
        // Every error that reaches the funnel, whether or not it would be reported.
        ExceptionHelper::SetCrashReporter([this](std::exception_ptr e) { funnel_.push_back(e); });
        // Set here and again in TearDown because one test lowers it to 1 for its stalled
        // transfers; a value left behind would shorten the time-outs of the tests after it.
        SimpleAssetBundleManager::getTimeoutSeconds = 15;
    }
    // Undoes the set-up from the top down: the open bundle, the hooks and the connection go first,
    // and the base comes last because it stops the server and deletes the folder they work with.
    void TearDown() override {
        SimpleAssetBundleManager::UnLoadCurrentBundle();
        // The reporter installed by SetUp captures this test object. Left in place, it would push
        // later errors into a funnel_ that has been destroyed.
        ExceptionHelper::SetCrashReporter({});
        SimpleAssetBundleManager::getTimeoutSeconds = 15;
        Game::WebSocket::GlobalWebSocketHelper::ForgetConnection();
        Game::WebSocket::GlobalWebSocketHelper::SetTransportFactory({});
        Pelk::Global::URLHelper::SetHosts({});
        Pelk::Utility::SingletonRegistry::ResetAll();
        BundleServerTestBase::TearDown();
    }

    // The app configuration as the game server hands it out: the local server's reply to the
    // configuration request, fetched over the socket. Values given as none are left out.
    void UseAppConfig(
        std::initializer_list<std::pair<const char*, std::optional<Engine::Json>>> values) {
        // Connects on the first call of a test. Table tests call this once per row, and later rows
        // reuse the connection and change just the reply. The host and the transport factory have
        // to be in place before ConnectAsync runs.
        if (!Game::WebSocket::GlobalWebSocketHelper::Connection()) {
            Pelk::Global::URLHelper::SetHosts(
                {.socketHost = server_.endpoint(), .socketScheme = "ws"});
            Game::WebSocket::GlobalWebSocketHelper::SetTransportFactory(
                Game::WebSocket::EngineWebSocketTransport::Factory());
            Await(Game::WebSocket::GlobalWebSocketHelper::ConnectAsync(true));
        }
        Engine::Json config = {{"wqms", true}}; // never empty: an empty reply fails the fetch
        for (const auto& [key, value] : values)
            if (value) config[key] = *value;
        // The reply must be set before the fetch, or the fetch would be answered with the settings
        // of the previous row.
        server_.sockets().SetReply("c_app_config", config.dump());
        Await(Pelk::Global::AppConfigManager::Instance().FetchAsync());
    }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper alone,
    // not the calling test, and the result of the unfinished task is then not read.
    void Await(Engine::Task<void> task) {
        ASSERT_TRUE(Pump([&] { return task.IsCompleted(); }));
        task.Result();
    }

    // Puts the bytes on the server and describes them truthfully: URL, length and MD5 all belong
    // to the same bytes. Tests that want a bad transfer script the server's replies afterwards, so
    // the digest still names the good content.
    RemoteLocationModel Location(const std::string& name, const std::string& bytes) {
        return {Serve(name, bytes), static_cast<int32_t>(bytes.size()), Md5Of(bytes)};
    }

    // Held by shared pointer and captured by the callbacks, so it stays valid when a failed
    // assertion ends the test while the request is still running. A null error after completion
    // means that the task succeeded, which says nothing about whether an asset arrived.
    struct Outcome {
        bool completed = false;
        std::exception_ptr error;
        std::vector<std::string> assets; // the texts the callback received
        std::vector<float> progress;
    };
    // Starts a request; the outcome fills in as it runs.
    std::shared_ptr<Outcome> Start(std::optional<RemoteLocationModel> location,
                                   const std::string& name = "SkinSO") {
        auto outcome = std::make_shared<Outcome>();
        auto task = SimpleAssetBundleManager::GetSthByAssetBundle<Engine::TextAsset>(
            std::move(location), name,
            [outcome](std::shared_ptr<Engine::TextAsset> asset) {
                outcome->assets.push_back(asset->text);
            },
            [outcome](float p) { outcome->progress.push_back(p); });
        // Runs for success and failure alike. The error is taken from the task's state as a
        // pointer, so a failed request can be examined by the test instead of being thrown here.
        task.ContinueWith([outcome, task] {
            outcome->completed = true;
            outcome->error = task.State()->error;
        });
        return outcome;
    }
    // Pumps frames until the request ends. The check is an EXPECT because the function returns a
    // value, so after a time-out the caller still gets an outcome, with completed false. The
    // default of 20 seconds leaves room for one full 15 second time-out.
    std::shared_ptr<Outcome> Run(std::optional<RemoteLocationModel> location,
                                 const std::string& name = "SkinSO", double seconds = 20) {
        auto outcome = Start(std::move(location), name);
        EXPECT_TRUE(Pump([&] { return outcome->completed; }, seconds));
        return outcome;
    }
    // Compares whole messages, not parts of them. The funnel grows throughout a test, so a test
    // that checks the same text twice has to clear it in between.
    bool FunnelHas(const std::string& text) const {
        return std::any_of(funnel_.begin(), funnel_.end(),
                           [&](const std::exception_ptr& e) { return Message(e) == text; });
    }
    // Counts log records that carry both the event and the label; a "data_error" with another
    // label is left out. The count covers everything since the last ResetState.
    std::size_t Md5Records() const {
        std::size_t count = 0;
        for (const LogEvent& record : ServerLogManager::Pending())
            if (record.event == "data_error" && record.label == "md5") ++count;
        return count;
    }
    // Reads the lock table under the manager's own mutex. An entry still there after a request has
    // ended would mean a lock that was not released.
    bool NothingLocked() const {
        std::lock_guard lock(SimpleAssetBundleManager::fileDictLock);
        return SimpleAssetBundleManager::FileLockDict.empty();
    }
    // Has to agree with the place where the manager looks for its files, since several tests write
    // into this folder directly and expect the manager to find or clean what they put there.
    fs::path CacheFolder() const { return folder_ / "data" / "asset"; }

    std::vector<std::exception_ptr> funnel_;
};

// Each row uses its own bundle name and so its own URL and cache file. A file stored by one row
// therefore cannot spare the next one its download.
TEST_F(SimpleAssetBundleManagerTest, OneRequestByTheStateOfItsFileAndTheServer) {
    using PomvexServer::BundleFiles;
    const std::string bytes = SkinBundle("skin one");
    // arrange runs once the bundle is being served, so it can prepare the cached file or script
    // bad replies. downloads counts the requests that reached the server, failed attempts
    // included.
    struct Case {
        const char* name;
        std::function<void(const RemoteLocationModel&)> arrange;
        std::size_t downloads;
        bool fails;
        std::vector<std::string> assets;
        std::size_t md5Records;
    };
    const Case cases[] = {
        {"valid cached file",
         [&](const RemoteLocationModel& at) {
             // The folder does not exist yet in a fresh data folder, and an ofstream does not
             // create directories. The file holds exactly the bytes whose digest the location
             // carries, hence no download at all.
             fs::create_directories(CacheFolder());
             std::ofstream(SimpleAssetBundleManager::GetAssetFilePath(at.URLStr), std::ios::binary)
                 << bytes;
         },
         0,
         false,
         {"skin one"},
         0},
        {"missing file", [](const RemoteLocationModel&) {}, 1, false, {"skin one"}, 0},
        {"damaged file",
         [&](const RemoteLocationModel& at) {
             // The file exists but its digest does not match. One download replaces it, and the
             // final comparison with the served bytes proves the replacement. No md5 record is
             // expected, so a bad cached file is not logged like a bad transfer.
             fs::create_directories(CacheFolder());
             std::ofstream(SimpleAssetBundleManager::GetAssetFilePath(at.URLStr), std::ios::binary)
                 << "damaged";
         },
         1,
         false,
         {"skin one"},
         0},
        {"three failures then success",
         [&](const RemoteLocationModel&) {
             // Two server errors and one reply of wrong bytes use up three attempts; the fourth
             // gets the real bundle, which makes 4 downloads. Just the wrong bytes reach the
             // digest check, hence one md5 record.
             server_.Script(BundleFiles::PathOf("three"), BundleFiles::ServerError(), 2);
             server_.Script(BundleFiles::PathOf("three"), BundleFiles::WrongBytes(100));
         },
         4,
         false,
         {"skin one"},
         1},
        {"four failures",
         [&](const RemoteLocationModel&) {
             // Three server errors and one wrong body make 3 + 1 = 4 failures. The real bundle
             // would be served on a fifth request, so the count of 4 also proves that the manager
             // gives up there. The digest failure comes last and is the error the task carries.
             server_.Script(BundleFiles::PathOf("four"), BundleFiles::ServerError(), 3);
             server_.Script(BundleFiles::PathOf("four"), BundleFiles::WrongBytes(100));
         },
         4,
         true,
         {},
         1},
    };
    // Runs parallel to the table, so the order of both must match. "three" and "four" are also the
    // names under which their rows script the replies.
    const char* names[] = {"valid", "missing", "damaged", "three", "four"};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log records of the previous row; without it the last row would count 2 md5
        // records instead of 1.
        ServerLogManager::ResetState();
        // The index moves on here, which is why the download count below looks up names[i - 1].
        auto at = Location(names[i++], bytes);
        c.arrange(at);
        auto outcome = Run(at);
        EXPECT_EQ(Downloads(names[i - 1]), c.downloads);
        EXPECT_EQ(static_cast<bool>(outcome->error), c.fails);
        EXPECT_EQ(outcome->assets, c.assets);
        EXPECT_EQ(Md5Records(), c.md5Records);
        EXPECT_TRUE(NothingLocked());
        const std::string file = SimpleAssetBundleManager::GetAssetFilePath(at.URLStr);
        // A request that failed must leave no file under the final name, where a later request
        // could find it.
        EXPECT_EQ(fs::exists(file), !c.fails);
        if (!c.fails) {
            EXPECT_EQ(ReadAll(file), bytes);
        }
        // Without a download the progress values are exactly known. With one, further values may
        // come in between, so the checks below cover the first two, the last and the range.
        if (c.downloads == 0) {
            EXPECT_EQ(outcome->progress, (std::vector<float>{0.1f, 0.2f, 0.9f, 1.0f}));
        }
        // Must be an ASSERT: the next lines index the first two values, which would be out of
        // bounds in a shorter list.
        ASSERT_GE(outcome->progress.size(), 2u);
        EXPECT_EQ(outcome->progress[0], 0.1f);
        EXPECT_EQ(outcome->progress[1], 0.2f);
        for (float p : outcome->progress) EXPECT_TRUE(p >= 0.1f && p <= 1.0f);
        // 0.9 comes once the bundle is on disk, 1.0 only when the operation did not fail.
        EXPECT_EQ(outcome->progress.back() == 1.0f, !c.fails);
        if (c.fails) {
            EXPECT_EQ(Message(outcome->error), "data md5 is not valid");
        }
    }
}

// Separates two kinds of nothing: an asset that is not in a good bundle ends without an error and
// reports to the funnel, while an unusable location makes the task itself fail.
TEST_F(SimpleAssetBundleManagerTest, AMissingAssetCompletesEmptyWhileAMissingLocationFails) {
    auto at = Location("named", SkinBundle("x"));
    auto missingName = Run(at, "NoSuchAsset");
    EXPECT_FALSE(missingName->error);
    EXPECT_TRUE(missingName->assets.empty());
    // The message says "SkinSO" although "NoSuchAsset" was requested: the text is fixed and does
    // not name the asset asked for.
    EXPECT_TRUE(FunnelHas("SkinSO is null"));
    EXPECT_EQ(missingName->progress.back(), 1.0f);

    // An asset of the wrong type under the name: the same path.
    funnel_.clear();
    auto wrongType = Run(at, "Other");
    EXPECT_TRUE(wrongType->assets.empty());
    EXPECT_TRUE(FunnelHas("SkinSO is null"));

    // No location at all, one without a digest and one without a URL. All three are refused before
    // the first progress value of 0.1, so the progress list stays empty.
    for (auto location : {std::optional<RemoteLocationModel>{},
                          std::optional<RemoteLocationModel>{{at.URLStr, 0, ""}},
                          std::optional<RemoteLocationModel>{{"", 0, at.MD5}}}) {
        auto outcome = Run(location);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(Message(outcome->error), "SkinSO AssetResource is null");
        EXPECT_TRUE(outcome->progress.empty());
    }
    EXPECT_TRUE(NothingLocked());
}

TEST_F(SimpleAssetBundleManagerTest, ThreeCallersOfOneUrlShareOneWholeDownload) {
    // A long text makes a cut or mixed-up body visible: each caller must receive all 200000
    // characters, and the file on disk must equal the served bytes.
    const std::string bytes = SkinBundle(std::string(200000, 's'));
    auto at = Location("shared", bytes);
    // The first transfer is slow, so the others arrive while it runs.
    server_.Script(PomvexServer::BundleFiles::PathOf("shared"),
                   PomvexServer::ScriptedReply{PomvexServer::ScriptedReply::Mode::Answer,
                                               200,
                                               "application/octet-stream",
                                               {},
                                               bytes,
                                               std::chrono::milliseconds(200)});
    // All three start before a frame is pumped, so none can find a finished file from another at
    // this point.
    auto a = Start(at), b = Start(at), c = Start(at);
    ASSERT_TRUE(Pump([&] { return a->completed && b->completed && c->completed; }));
    for (auto& outcome : {a, b, c}) {
        EXPECT_FALSE(outcome->error);
        ASSERT_EQ(outcome->assets.size(), 1u);
        EXPECT_EQ(outcome->assets[0].size(), 200000u);
    }
    // The central check: two of the callers got their asset without a request of their own.
    EXPECT_EQ(Downloads("shared"), 1u);
    EXPECT_EQ(Md5Records(), 0u);
    EXPECT_EQ(ReadAll(SimpleAssetBundleManager::GetAssetFilePath(at.URLStr)), bytes);
    EXPECT_TRUE(NothingLocked());
}

// Two rows break the transfer and two deliver content that is no bundle. The first kind fails the
// task; the second passes the digest check, completes without an asset and leaves its message in
// the funnel.
TEST_F(SimpleAssetBundleManagerTest, BadTransfersAndBadFilesEndInTheFailurePath) {
    using PomvexServer::BundleFiles;
    const std::string bytes = SkinBundle("good");
    // Location computes the digest from served, so the junk rows carry a correct digest and get as
    // far as opening the bundle.
    struct Case {
        const char* name;
        std::function<void(const std::string& served)> arrange;
        std::string served; // what the server holds
        bool fails;         // the task fails (else it completes with no asset)
    };
    const std::string tenMegabytes(10 << 20, 'j');
    // Four stalled attempts must end within their time-outs; a short one keeps the test quick.
    SimpleAssetBundleManager::getTimeoutSeconds = 1;
    const Case cases[] = {
        {"cut body",
         [&](const std::string& n) {
             // Scripted for all four attempts; with three, the last attempt would receive the
             // whole body and succeed. The cut reply is built from the stored bundle, so the
             // bundle must be on the server before arrange runs.
             server_.Script(BundleFiles::PathOf(n), server_.bundles().CutBody(n), 4);
         },
         bytes, true},
        {"stall",
         [&](const std::string& n) {
             server_.Script(BundleFiles::PathOf(n), BundleFiles::Stall(), 4);
         },
         bytes, true},
        {"junk that matches its digest", [](const std::string&) {}, tenMegabytes, false},
        {"not a bundle", [](const std::string&) {}, "PK\x03\x04 zip, not a bundle", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "bad" + std::to_string(index++);
        auto at = Location(name, c.served);
        c.arrange(name);
        funnel_.clear();
        // Start with an ASSERT instead of Run, so that a request that hangs ends the test here.
        // Four attempts of 1 second each fit well within the 20 seconds.
        auto outcome = Start(at);
        ASSERT_TRUE(Pump([&] { return outcome->completed; }, 20));
        EXPECT_EQ(static_cast<bool>(outcome->error), c.fails);
        EXPECT_TRUE(outcome->assets.empty());
        EXPECT_TRUE(NothingLocked());
        if (c.fails) {
            EXPECT_FALSE(fs::exists(SimpleAssetBundleManager::GetAssetFilePath(at.URLStr)));
        } else {
            EXPECT_TRUE(FunnelHas("SkinSO AssetBundle is null"));
        }
    }
}

// The file URL points at a real bundle and carries its correct digest, so the scheme is the one
// thing left to refuse.
TEST_F(SimpleAssetBundleManagerTest, OnlyHttpAndHttpsAreFetched) {
    fs::create_directories(folder_ / "local");
    const std::string bytes = SkinBundle("local");
    std::ofstream(folder_ / "local" / "b", std::ios::binary) << bytes;
    auto outcome =
        Run(RemoteLocationModel{"file://" + (folder_ / "local" / "b").string(), 0, Md5Of(bytes)});
    ASSERT_TRUE(outcome->error);
    // Looks for part of the message, so the wording around it may change.
    EXPECT_NE(Message(outcome->error).find("only http and https"), std::string::npos);
    EXPECT_TRUE(outcome->assets.empty());
    EXPECT_TRUE(NothingLocked());
}

// Fills the cache folder with numbered files of known age, lets the manager clean it and compares
// the numbers that are left.
class CacheCleaningTest : public SimpleAssetBundleManagerTest {
protected:
    // count files whose access times rise with their number: file 0 is the least recently used.
    void Fill(int count) {
        fs::create_directories(CacheFolder());
        // Starts 1000 hours back so that all filled files lie in the past: with 41 files the
        // newest is still 960 hours old. A file touched during the test is therefore newer than
        // the untouched ones.
        const auto base = Engine::FileAccessTime::Clock::now() - std::chrono::hours(1000);
        for (int i = 0; i < count; ++i) {
            const auto file = CacheFolder() / ("f" + std::to_string(i));
            // The temporary stream closes at the end of this statement, so the write is finished
            // before the access time is set.
            std::ofstream(file) << i;
            ASSERT_TRUE(Engine::FileAccessTime::Set(file, base + std::chrono::hours(i)));
        }
    }
    // The numbers of the filled files still there. Downloaded files are named by the digest of
    // their address, which may begin with an "f" as well: only "f" and digits is a filled file.
    std::vector<int> Left() const {
        std::vector<int> left;
        for (const auto& item : fs::directory_iterator(CacheFolder())) {
            const std::string name = item.path().filename().string();
            // The size check matters for a file named just "f": all_of is true for an empty range,
            // and stoi would then throw on the empty rest.
            const bool filled = name.size() > 1 && name[0] == 'f' &&
                                std::all_of(name.begin() + 1, name.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (filled) left.push_back(std::stoi(name.substr(1)));
        }
        // A directory is listed in no fixed order, so the numbers are sorted before they are
        // compared.
        std::sort(left.begin(), left.end());
        return left;
    }
    // Half open: Range(12, 20) gives 12 to 19, eight numbers, and Range(0, 20) stands for an
    // untouched folder of 20 files.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i) out.push_back(i);
        return out;
    }
};

// TryClean takes the free space, the space limit, the maximum, the minimum and the once-clean
// number. Low space keeps the minimum: 20 files with minimum 8 leave 12 to 19. Too many files keep
// maximum minus once-clean: 12 files with 10 and 5 leave 7 to 11. With both switches on, low space
// decides.
TEST_F(CacheCleaningTest, CleaningKeepsTheMostRecentlyAccessedFilesUnderTheSwitches) {
    struct Case {
        const char* name;
        std::optional<Engine::Json> space, count;
        int files;
        std::function<void()> clean;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"space switch only, little free space", "true", "false", 20,
         [] { SimpleAssetBundleManager::TryClean(100, 300, 40, 8, 15); }, Range(12, 20)},
        {"space switch only, enough free space", true, false, 20,
         [] { SimpleAssetBundleManager::TryClean(500, 300, 40, 8, 15); }, Range(0, 20)},
        {"count switch only, the defaults", "false", "true", 41,
         [] {
             // The settings row sends just the two switches, so the numbers are the defaults 300,
             // 40, 8 and 15. 41 files exceed 40, and 40 - 15 = 25 stay: 16 to 40. The free space
             // of 0 has no effect while the space switch is off.
             SimpleAssetBundleManager::TryClean(0, AssetCacheConfig::CheckSpaceNum(),
                                                AssetCacheConfig::CleanAssetBundleFileMaxCount(),
                                                AssetCacheConfig::CleanAssetBundleFileMinCount(),
                                                AssetCacheConfig::OnceCleanNum());
         },
         Range(16, 41)},
        {"both switches, enough space: by count", "true", "true", 12,
         [] { SimpleAssetBundleManager::TryClean(500, 300, 10, 2, 5); }, Range(7, 12)},
        {"both switches, little space: keep the fewest", "true", "true", 12,
         [] { SimpleAssetBundleManager::TryClean(100, 300, 10, 2, 5); }, Range(10, 12)},
        {"more than the maximum, once-clean larger: one file", std::nullopt, std::nullopt, 11,
         [] { SimpleAssetBundleManager::CleanIfFreeMoreThanCheck(10, 15); }, Range(10, 11)},
        {"neither switch", "false", "false", 20,
         [] { SimpleAssetBundleManager::TryClean(0, 300, 1, 1, 15); }, Range(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row left, since leftover files would change both the count and
        // the result.
        fs::remove_all(CacheFolder());
        UseAppConfig({{"il_clean_space", c.space}, {"il_clean_file_count", c.count}});
        Fill(c.files);
        c.clean();
        EXPECT_EQ(Left(), c.left);
    }
}

TEST_F(CacheCleaningTest, OpeningOrValidatingAFileMakesItRecentAndLockedFilesAreSpared) {
    UseAppConfig({{"il_clean_space", true}});
    Fill(6);
    const std::string oldest = (CacheFolder() / "f0").string();
    // The digest is wrong on purpose: the check returns false and still marks the file as just
    // used, which turns f0 from the oldest into the newest.
    ASSERT_FALSE(SimpleAssetBundleManager::IsAssetOK(oldest, "not its digest"));
    const std::string nextOldest = (CacheFolder() / "f1").string();
    // From oldest to newest the files are now f1, f2, f3, f4, f5, f0. With a minimum of 2, f1
    // would be the first to go, so its survival can come from the lock alone.
    SimpleAssetBundleManager::LockFile(nextOldest);
    SimpleAssetBundleManager::TryClean(0, 300, 40, 2, 15);
    SimpleAssetBundleManager::UnLockFile(nextOldest);
    // Kept: the two newest (f0 just validated, f5), and f1, in use during the cleaning.
    EXPECT_EQ(Left(), (std::vector<int>{0, 1, 5}));
}

TEST_F(CacheCleaningTest, ACleaningDuringADownloadLeavesTheFileBeingDownloadedAlone) {
    const std::string bytes = SkinBundle("in flight");
    auto at = Location("inflight", bytes);
    server_.Script(PomvexServer::BundleFiles::PathOf("inflight"),
                   PomvexServer::ScriptedReply{PomvexServer::ScriptedReply::Mode::Answer,
                                               200,
                                               "application/octet-stream",
                                               {},
                                               bytes,
                                               std::chrono::milliseconds(300)});
    Fill(5);
    // Fetched before the request starts, because the fetch pumps frames and those would move the
    // transfer on as well.
    UseAppConfig({{"il_clean_space", "true"}});
    auto outcome = Start(at);
    const std::string target = SimpleAssetBundleManager::GetAssetFilePath(at.URLStr);
    // The partial file appears as the transfer starts; the transfer moves on only in frames, and
    // none runs until the cleaning is done, so it cannot end first however late this check comes.
    ASSERT_TRUE(Pump([&] { return fs::exists(target + ".download"); }));
    // A minimum of 0 with no free space asks for an empty folder, the hardest case for the file in
    // use.
    SimpleAssetBundleManager::TryClean(0, 300, 40, 0, 15);
    EXPECT_TRUE(Left().empty()); // every other file went
    EXPECT_TRUE(fs::exists(target + ".download"));
    ASSERT_TRUE(Pump([&] { return outcome->completed; }));
    EXPECT_EQ(outcome->assets, (std::vector<std::string>{"in flight"}));
    // Still one request: the cleaning did not force the transfer to start over.
    EXPECT_EQ(Downloads("inflight"), 1u);
}

// A missing value and an unreadable one lead to different defaults: the maximum is 40 when missing
// but 30 when unreadable, the minimum 8 or 1, and the space switch on or off. Just the unreadable
// ones are reported.
TEST_F(SimpleAssetBundleManagerTest,
       CleaningSettingsTakeTheirDefaultsForMissingAndUnreadableValues) {
    struct Case {
        const char* name;
        std::optional<Engine::Json> switches, numbers; // as the server sends them
        bool space, count;
        int32_t csmb, max, min, once;
        std::size_t reported;
    };
    // Each row sends one value for both switches and one for all four numbers, so "yes" with
    // "many" reports 2 + 4 = 6 errors, and 1e12 with a readable switch reports 4. Texts may have
    // spaces and capitals. Fractions are cut towards zero: 12.9 gives 12 and -3.7 gives -3, not
    // -4.
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, true, false, 300, 40, 8, 15, 0},
        {"unreadable", "yes", "many", false, false, 300, 30, 1, 15, 6},
        {"not numbers, not switches", 1, true, false, false, 300, 30, 1, 15, 6},
        {"too large for an integer", "false", 1e12, false, false, 300, 30, 1, 15, 4},
        {"valid texts", " TRUE ", "12.9", true, true, 12, 12, 12, 12, 0},
        {"valid values", true, 12.9, true, true, 12, 12, 12, 12, 0},
        {"valid, off and negative", false, -3.7, false, false, -3, -3, -3, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseAppConfig({{"il_clean_space", c.switches},
                      {"il_clean_file_count", c.switches},
                      {"il_clean_csmb", c.numbers},
                      {"il_clean_asset_max", c.numbers},
                      {"il_clean_asset_min", c.numbers},
                      {"il_clean_once_num", c.numbers}});
        // Cleared after the fetch and before the reads, so that the count below covers the six
        // getters, each called once.
        funnel_.clear();
        EXPECT_EQ(AssetCacheConfig::IsCleanAssetCacheWithSpace(), c.space);
        EXPECT_EQ(AssetCacheConfig::IsCleanAssetCacheWithFileCount(), c.count);
        EXPECT_EQ(AssetCacheConfig::CheckSpaceNum(), c.csmb);
        EXPECT_EQ(AssetCacheConfig::CleanAssetBundleFileMaxCount(), c.max);
        EXPECT_EQ(AssetCacheConfig::CleanAssetBundleFileMinCount(), c.min);
        EXPECT_EQ(AssetCacheConfig::OnceCleanNum(), c.once);
        EXPECT_EQ(funnel_.size(), c.reported);
    }
}

TEST_F(SimpleAssetBundleManagerTest, GetObjectByNameKeepsOneBundleOpen) {
    fs::create_directories(CacheFolder());
    std::ofstream(CacheFolder() / "one", std::ios::binary) << SkinBundle("first");
    std::ofstream(CacheFolder() / "two", std::ios::binary) << SkinBundle("second");
    auto first = SimpleAssetBundleManager::GetObjectByName<Engine::TextAsset>("one", "SkinSO");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "first");
    // Keeps hold of the first bundle, so the test can tell later whether it stayed open and
    // whether it was unloaded.
    auto opened = SimpleAssetBundleManager::CurrentBundle;
    EXPECT_EQ(SimpleAssetBundleManager::CurrenFileName, "one");
    // A name that is not in the bundle gives null but does not close the bundle.
    EXPECT_FALSE(SimpleAssetBundleManager::GetObjectByName<Engine::TextAsset>("one", "Nope"));
    EXPECT_EQ(SimpleAssetBundleManager::CurrentBundle, opened); // same file: still open

    auto second = SimpleAssetBundleManager::GetObjectByName<Engine::TextAsset>("two", "SkinSO");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "second");
    // Opening another file must unload the previous bundle, or bundles would pile up in memory.
    EXPECT_TRUE(opened->unloaded());

    auto current = SimpleAssetBundleManager::CurrentBundle;
    // A file that does not exist still closes the open bundle and clears both fields, so neither
    // goes on describing the old file.
    EXPECT_FALSE(SimpleAssetBundleManager::GetObjectByName<Engine::TextAsset>("absent", "SkinSO"));
    EXPECT_TRUE(current->unloaded());
    EXPECT_FALSE(SimpleAssetBundleManager::CurrentBundle);
    EXPECT_EQ(SimpleAssetBundleManager::CurrenFileName, "");
}

} // namespace
