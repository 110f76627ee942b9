/*
 * Checks a disk cache tier by comparing what the object reports with the files it leaves in its
 * folder. A cacher built by Make reads caches.json and runs a first collection straight away, so
 * building another one on the same folder stands for a restart. Entries then go in through
 * addCacheFile, and Advance moves the clock that expiry, last use and the timers are measured by.
 * Moving the clock does nothing by itself: the tests call Update or Collect afterwards to make
 * saves and removals happen. Loads need Update too, together with frames that pump the network.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "src/webcache/BytesRequest.h"
#include "src/webcache/DiskCacher.h"
#include "src/webcache/Utils.h"
#include "tests/src/webcache/TiersFixture.h"
#include "tests/support/NetworkPump.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A file that can't be opened reads as an empty string, so a
// match with non-empty text also proves that the file exists.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expiry is an absolute time in seconds on the cache clock, not a lifetime; the tests add an
// offset to NowCacheTime when they need one relative to now.
std::shared_ptr<CacheInfo> Info(std::int32_t expires, std::string etag = {},
                                std::string lastmodified = {}) {
    auto info = std::make_shared<CacheInfo>();
    info->expires = expires;
    info->etag = std::move(etag);
    info->lastmodified = std::move(lastmodified);
    return info;
}

// A bytes request that reads the file of a chosen key.
struct LoadSource : BytesRequest {
    explicit LoadSource(std::string key) : BytesRequest("http://127.0.0.1/" + key), key(key) {
        // Sets the key outright, so that the load looks for the file of that name. Here key is the
        // constructor's argument, which hides the member of the same name.
        SetFullUrlAndKey(Url(), key);
    }
    std::string key;
};

class DiskCacherTest : public TiersTestBase {
protected:
    fs::path Dir() const { return folder_ / "caches"; }
    std::unique_ptr<DiskCacher> Make() { return std::make_unique<DiskCacher>(nullptr, "caches"); }
    // Has to run before Make, which reads the index while it is being built. The folder may not
    // exist yet, and the temporary stream closes at the end of its statement, so the text is on
    // disk by then.
    void WriteIndexText(const std::string& text) {
        fs::create_directories(Dir());
        std::ofstream(Dir() / "caches.json", std::ios::binary) << text;
    }
};

TEST_F(DiskCacherTest, IndexIsWrittenCompactInItsFieldOrderWithoutTheLock) {
    auto disk = Make();
    disk->addCacheFile("11", "abc", Info(1800000000, "\"v1\"", "Sat, 26 Dec 2026 10:00:00 GMT"));
    auto locked = Info(-5);
    // The lock lives in memory only. The expected text below has no field for it, and the reload
    // shows what follows: entry 22, expired at -5, loses its protection.
    locked->locked = true;
    disk->addCacheFile("22", "hello", locked);
    disk->SaveCacheInfo();

    const std::string expected =
        R"({"files":[{"key":"11","utime":1798372800,"size":3,"cacheinfo":{"expires":1800000000,)"
        R"("etag":"\"v1\"","lastmodified":"Sat, 26 Dec 2026 10:00:00 GMT"}},)"
        R"({"key":"22","utime":1798372800,"size":5,"cacheinfo":{"expires":-5,"etag":"",)"
        R"("lastmodified":""}}]})";
    EXPECT_EQ(ReadText(Dir() / "caches.json"), expected);
    EXPECT_EQ(ReadText(Dir() / "11"), "abc");

    // A second reading by an independent parser. The pairs hook keeps objects as ordered lists, so
    // field order can be asserted, and "type(...) is int" also rejects booleans, which isinstance
    // would let through.
    const std::string check =
        "import json,sys\n"
        "d=json.load(open(sys.argv[1]),object_pairs_hook=lambda p:p)\n"
        "f=dict(d)['files']\n"
        "assert [k for k,_ in d]==['files']\n"
        "for e in f:\n"
        "  assert [k for k,_ in e]==['key','utime','size','cacheinfo'],e\n"
        "  e=dict(e); assert isinstance(e['key'],str) and type(e['utime']) is int and "
        "type(e['size']) is int\n"
        "  assert [k for k,_ in e['cacheinfo']]==['expires','etag','lastmodified']\n"
        "  c=dict(e['cacheinfo']); assert type(c['expires']) is int and "
        "isinstance(c['etag'],str)\n";
    std::ofstream(folder_ / "check.py") << check;
    // A failed assert makes Python exit with a non-zero status, so 0 means that the whole script
    // passed.
    EXPECT_EQ(std::system(("/usr/bin/python3 " + (folder_ / "check.py").string() + " " +
                           (Dir() / "caches.json").string())
                              .c_str()),
              0);

    // Read back, every entry starts unlocked, so the expired one goes at once.
    auto again = Make();
    ASSERT_EQ(again->Index().files.size(), 1u);
    EXPECT_EQ(again->Index()._files.at("11")->cacheinfo->etag, "\"v1\"");
    EXPECT_FALSE(fs::exists(Dir() / "22"));
}

TEST_F(DiskCacherTest, BrokenIndexLeavesAnEmptyIndexAndAnEmptyFolder) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk(4096, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    // One bad entry discards the index as a whole: with the key listed twice, not even the first
    // of the two survives. Both expire at 2000000000, well ahead of the test clock, so expiry
    // can't be what removes them.
    const std::pair<const char*, std::string> cases[] = {
        {"a key twice",
         R"({"files":[{"key":"1","utime":0,"size":1,"cacheinfo":{"expires":2000000000,"etag":"","lastmodified":""}},)"
         R"({"key":"1","utime":0,"size":1,"cacheinfo":{"expires":2000000000,"etag":"","lastmodified":""}}]})"},
        {"random bytes", junk},
        {"wrong type", R"({"files":[{"key":1}]})"},
        {"size beyond 64 bits", R"({"files":[{"key":"1","size":1e30}]})"},
        {"nothing", ""},
    };
    for (const auto& [name, text] : cases) {
        WriteIndexText(text);
        // Written again for each case, because the previous round's start deleted it. With the
        // index rejected, nothing lists this file any more.
        std::ofstream(Dir() / "1") << "x";
        auto disk = Make();
        EXPECT_TRUE(disk->Index().files.empty()) << name;
        EXPECT_FALSE(disk->HasKey("1")) << name;
        EXPECT_FALSE(fs::exists(Dir() / "1")) << name << ": unlisted files are removed";
    }
}

TEST_F(DiskCacherTest, StartupKeepsListedFreshFilesAndRemovesTheRest) {
    {
        auto disk = Make();
        disk->addCacheFile("1", "one", Info(Utils::NowCacheTime() + 100));
        disk->addCacheFile("2", "two", Info(Utils::NowCacheTime() - 100));
        disk->addCacheFile("3", "three", Info(Utils::NowCacheTime() + 100));
        // Saved while all three entries are still listed, the expired one included. The scope then
        // ends this cacher before the folder is changed behind its back.
        disk->SaveCacheInfo();
    }
    std::ofstream(Dir() / "999") << "stray";
    // The index still lists 3, so this is an entry without a file, the reverse of the stray 999, a
    // file without an entry.
    fs::remove(Dir() / "3");
    auto disk = Make();
    EXPECT_TRUE(disk->HasKey("1"));
    EXPECT_FALSE(disk->HasKey("2")) << "expired at start";
    EXPECT_FALSE(disk->HasKey("3")) << "file gone";
    EXPECT_EQ(disk->Index().files.size(), 1u);
    EXPECT_FALSE(fs::exists(Dir() / "999"));
    EXPECT_FALSE(fs::exists(Dir() / "2"));
    EXPECT_EQ(disk->Get("1").value_or(""), "one");
}

TEST_F(DiskCacherTest, ExpiryBoundaryAndLocksInCollection) {
    struct Case {
        const char* name;
        // Whole seconds from now. An offset of 0 still counts as in time, so an entry is stale
        // only once its expiry lies before the current second.
        int expiresOffset;
        bool locked;
        bool removeFile;
        // Seconds added to the cutoff handed to Collect; the clock itself stays put. The cutoff
        // counts fractions: with offset 0, a cutoff of now keeps the entry and one half a second
        // later removes it.
        double collectAfter;
        bool fresh;
        // Expected after Collect, and not the same as fresh: a lock keeps a stale entry, while a
        // missing file drops a fresh one.
        bool kept;
    };
    const Case cases[] = {
        {"expires now, collected at once", 0, false, false, 0, true, true},
        {"expires now, collected later that second", 0, false, false, 0.5, true, false},
        {"expired", -1, false, false, 0, false, false},
        {"fresh", 1, false, false, 0.5, true, true},
        {"expired but locked", -1, true, false, 0, false, true},
        {"fresh with its file gone", 10, false, true, 0, true, false},
    };
    for (const auto& c : cases) {
        auto disk = Make();
        auto info = Info(Utils::NowCacheTime() + c.expiresOffset);
        info->locked = c.locked;
        disk->addCacheFile("5", "body", info);
        if (c.removeFile) fs::remove(Dir() / "5");
        EXPECT_EQ(disk->IsInTime("5"), c.fresh) << c.name;
        // The cast is needed because a duration in double seconds doesn't convert implicitly to
        // the clock's integer ticks.
        auto before =
            CacheClock::Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                    std::chrono::duration<double>(c.collectAfter));
        disk->Collect(before, false, false);
        EXPECT_EQ(disk->Index()._files.count("5"), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(Dir() / "5"), c.kept) << c.name;
        // Frees the key for the next row. Adding to an entry that is still there, without asking
        // for an update, would leave the old expiry in place.
        disk->RemoveKey("5");
    }
}

TEST_F(DiskCacherTest, SizePassEvictsHalfTheKeptEntriesLeastRecentlyUsedFirst) {
    // Seven files of 10 bytes make 70, over the limit of 50. Three are evicted, half of seven
    // rounded down, which leaves 40; the pass doesn't stop at two, where the total would just meet
    // the limit.
    CacherSettings::MaxDiskCacheSize = 50;
    auto disk = Make();
    for (int i = 0; i < 7; ++i) {
        auto info = Info(Utils::NowCacheTime() + 100000);
        info->locked = i == 0 || i == 2;
        disk->addCacheFile(std::to_string(i), std::string(10, 'x'), info);
        // Last use is stamped in whole seconds, so without this step the entries would tie and
        // have no clear order.
        Advance(1s);
    }
    // A lookup counts as use. From oldest to newest the order becomes 0, 2, 3, 4, 5, 6, 1; the
    // locked 0 and 2 are passed over, so 3, 4 and 5 go.
    disk->HasKey("1"); // used last now
    disk->Collect(CacheClock::Now(), false, true);
    for (const auto& [key, gone] : std::vector<std::pair<std::string, bool>>{{"0", false},
                                                                             {"1", false},
                                                                             {"2", false},
                                                                             {"3", true},
                                                                             {"4", true},
                                                                             {"5", true},
                                                                             {"6", false}}) {
        EXPECT_EQ(disk->Index()._files.count(key), gone ? 0u : 1u) << key;
        EXPECT_EQ(fs::exists(Dir() / key), !gone) << key;
    }
}

TEST_F(DiskCacherTest, NotModifiedUpdatesMetadataButNotTheBody) {
    auto disk = Make();
    disk->addCacheFile("7", "first body", Info(100, "\"a\"", "Mon"));
    // Moves the clock on so that a refreshed utime can be told from the first one.
    Advance(10s);
    // The flags ask for an update without writing the body, as after a "not modified" answer. The
    // empty etag leaves the stored one alone, while the given lastmodified replaces "Mon". The
    // size stays 10, the length of "first body", not 0 for the empty text passed in.
    disk->addCacheFile("7", "", Info(200, "", "Tue"), false, true);
    auto entry = disk->GetInfo("7");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->cacheinfo->expires, 200);
    EXPECT_EQ(entry->cacheinfo->etag, "\"a\"");
    EXPECT_EQ(entry->cacheinfo->lastmodified, "Tue");
    EXPECT_EQ(entry->size, 10);
    EXPECT_EQ(entry->utime, Utils::NowCacheTime());
    EXPECT_EQ(ReadText(Dir() / "7"), "first body");

    // With both flags set the body is replaced as well, and the size follows it from 10 to 3.
    disk->addCacheFile("7", "new", Info(300, "\"b\""), true, true);
    EXPECT_EQ(disk->GetInfo("7")->size, 3);
    EXPECT_EQ(ReadText(Dir() / "7"), "new");

    // Without the update the entry stays as it is.
    disk->addCacheFile("7", "other", Info(400));
    EXPECT_EQ(disk->GetInfo("7")->cacheinfo->expires, 300);
    EXPECT_EQ(ReadText(Dir() / "7"), "new");
}

TEST_F(DiskCacherTest, AWriteFailureKeepsGoing) {
    auto disk = Make();
    // A folder of that name makes opening the file for writing fail. It is created after Make, so
    // the start-up collection doesn't meet it.
    fs::create_directories(Dir() / "8"); // the file's place is taken
    disk->addCacheFile("8", "body", Info(Utils::NowCacheTime() + 100), true, true);
    EXPECT_FALSE(disk->HasKey("8"));
    disk->Collect(CacheClock::Now(), false, false);
    // The index must not go on listing a body that never reached the disk.
    EXPECT_EQ(disk->Index()._files.count("8"), 0u);
}

TEST_F(DiskCacherTest, TickSavesAfterMoreThanFiveSecondsAndPauseSavesAtOnce) {
    auto disk = Make();
    const std::string empty = ReadText(Dir() / "caches.json");
    EXPECT_EQ(empty, R"({"files":[]})") << "the first collection saves";
    disk->addCacheFile("1", "a", Info(Utils::NowCacheTime() + 100000));
    Advance(5s);
    disk->Update();
    // Exactly 5 s is not yet enough; the save comes with the Update at 5.5 s.
    EXPECT_EQ(ReadText(Dir() / "caches.json"), empty);
    Advance(0.5s);
    disk->Update();
    // The quotes matter: a bare 1 would also match digits inside the times.
    EXPECT_NE(ReadText(Dir() / "caches.json").find("\"1\""), std::string::npos);

    disk->addCacheFile("3", "c", Info(Utils::NowCacheTime() + 100000));
    Engine::Application::NotifyPause(true);
    // No Update and no Advance since the last save, so only the pause can have written entry 3.
    EXPECT_NE(ReadText(Dir() / "caches.json").find("\"3\""), std::string::npos);
    Engine::Application::NotifyPause(false);
}

TEST_F(DiskCacherTest, TickCollectsOnlyAfterMoreThanTheInterval) {
    CacherSettings::MaxDiskCacheSize = 1;
    auto disk = Make();
    disk->addCacheFile("1", "ab", Info(Utils::NowCacheTime() + 10));
    Advance(590s);
    disk->Update();
    // The entry expired 580 s ago and its 2 bytes exceed the limit of 1, yet it is still there:
    // HasKey tells presence, not freshness, and at exactly 590 s no collection has run.
    EXPECT_TRUE(disk->HasKey("1"));
    Advance(0.5s);
    disk->Update();
    EXPECT_FALSE(disk->HasKey("1"));
}

TEST_F(DiskCacherTest, DiskLoadsReadTheFileAndAStopOnlyReachesARunningLoad) {
    auto disk = Make();
    // Expiry 1234 is long past on the test clock, yet the load below succeeds: reading a file
    // doesn't check freshness.
    disk->addCacheFile("1", "payload", Info(1234, "\"e\""));
    std::vector<std::string> delivered;
    std::shared_ptr<CacheInfo> deliveredInfo;
    auto onDone = [&](const TaskSource& source, const TaskResult& result) {
        // The static cast is valid because each Dispatch in this test passes a LoadSource.
        auto request = std::static_pointer_cast<LoadSource>(source);
        delivered.push_back(request->key + ":" + (result.Success ? "ok:" : "fail:") +
                            std::string(result.RawData.begin(), result.RawData.end()));
        // The stored metadata comes with the bytes, so the caller needn't look up the entry.
        deliveredInfo = result.CacheInfo;
    };

    // Stopped while queued: it still runs when its turn comes.
    disk->Dispatch(std::make_shared<LoadSource>("1"), {}, onDone);
    disk->Stop("1");
    ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] {
        disk->Update();
        return !delivered.empty();
    }));
    EXPECT_EQ(delivered, std::vector<std::string>{"1:ok:payload"});
    EXPECT_EQ(deliveredInfo->etag, "\"e\"");

    // A missing file fails.
    delivered.clear();
    disk->Dispatch(std::make_shared<LoadSource>("404"), {}, onDone);
    ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] {
        disk->Update();
        return !delivered.empty();
    }));
    EXPECT_EQ(delivered, std::vector<std::string>{"404:fail:"});

    // Stopped while running: nothing is delivered and the place is freed.
    delivered.clear();
    disk->Dispatch(std::make_shared<LoadSource>("1"), {}, onDone);
    // Updating the limiter alone moves the load from queued to running, so the Stop that follows
    // meets a running load, unlike the first one above.
    disk->GetTaskLimiter().Update(); // starts it
    disk->Stop("1");
    // A few more turns give a late result the chance to show up before its absence is checked.
    for (int i = 0; i < 5; ++i) {
        disk->Update();
        runtime_.RunFrames(1);
    }
    EXPECT_TRUE(delivered.empty());
    // A place still held here would count against later loads.
    EXPECT_EQ(disk->GetTaskLimiter().WorkingCount(), 0u);
}

// A data folder whose path holds characters that mean something in a URL still reads its files.
TEST_F(DiskCacherTest, DiskLoadsReadTheirFileWhateverTheDataFolderIsCalled) {
    // Put unescaped into a URL, "#" and "?" would cut the path short, and "%41" would decode to
    // "A", so "per%41cent" would turn into "perAcent".
    for (const char* name : {"with space", "hash#mark", "per%41cent", "ask?q=1", "all # % ? &"}) {
        SCOPED_TRACE(name);
        const fs::path data = folder_ / name;
        fs::create_directories(data);
        // Set before Make, so that this cacher's folder lies under the oddly named one.
        Engine::Application::SetPersistentDataPath(data.string());
        auto disk = Make();
        disk->addCacheFile("7", "stored body", Info(Utils::NowCacheTime() + 60));
        // Empty means no answer yet, so a failed load also ends the wait and is then reported by
        // the Success check.
        std::optional<TaskResult> result;
        disk->Dispatch(std::make_shared<LoadSource>("7"), {},
                       [&](const TaskSource&, const TaskResult& r) { result = r; });
        ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] {
            disk->Update();
            return result.has_value();
        }));
        EXPECT_TRUE(result->Success);
        EXPECT_EQ(std::string(result->RawData.begin(), result->RawData.end()), "stored body");
        EXPECT_TRUE(disk->HasKey("7"));
        EXPECT_EQ(ReadText(data / "caches" / "7"), "stored body");
    }
}

// Keys of the index name files in the cache folder: an entry whose key is no decimal number is
// dropped, and nothing outside the folder is read, written or deleted.
TEST_F(DiskCacherTest, IndexEntriesWhoseKeyIsNoNumberAreDroppedAndNothingOutsideIsDeleted) {
    // From the cache folder, "../victim" leads to exactly this file, so a key used as a path
    // unchecked would reach it.
    std::ofstream(folder_ / "victim", std::ios::binary) << "keep me";
    fs::create_directories(Dir() / "sub");
    std::ofstream(Dir() / "sub" / "inner", std::ios::binary) << "keep me too";
    for (const char* name : {"12", "-34"})
        std::ofstream(Dir() / name, std::ios::binary) << "cached";
    std::string files;
    // Expired entries: the first collection deletes the files they name.
    for (const char* key : {"../victim", "sub/inner", "12", "-34", "", "1e3", "+5", "12345678901",
                            "/etc/hostname"}) {
        if (!files.empty()) files += ",";
        // Keys go into the JSON text as they are, which works because none of them holds a quote
        // or a backslash.
        files += std::string(R"({"key":")") + key +
                 R"(","utime":1,"size":6,"cacheinfo":{"expires":)" +
                 (std::string(key) == "-34" ? "2000000000" : "1") + "}}";
    }
    WriteIndexText(R"({"files":[)" + files + "]}");

    auto disk = Make();
    EXPECT_EQ(ReadText(folder_ / "victim"), "keep me");
    // The sweep for unlisted files must also leave subfolders alone, since no accepted entry names
    // this one.
    EXPECT_EQ(ReadText(Dir() / "sub" / "inner"), "keep me too");
    std::vector<std::string> kept;
    for (const auto& entry : disk->Index().files) kept.push_back(entry->key);
    EXPECT_EQ(kept, std::vector<std::string>{"-34"}); // "12" was expired and is gone
    EXPECT_FALSE(fs::exists(Dir() / "12"));

    // The tier's own calls refuse such keys too.
    disk->RemoveKey("../victim");
    // The expiry lies in the future, so a missing entry can only mean that the key was refused.
    disk->addCacheFile("../written", "x", Info(2000000000));
    EXPECT_EQ(ReadText(folder_ / "victim"), "keep me");
    EXPECT_FALSE(fs::exists(folder_ / "written"));
    EXPECT_FALSE(disk->HasKey("../written"));
}

} // namespace
