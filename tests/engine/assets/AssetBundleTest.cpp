// Asset bundles: opened from a file or from bytes, assets taken by name and type, damaged or
// foreign files refused with a reason, and the two ways of unloading.
#include <gtest/gtest.h>

#include <fstream>

#include "AssetFolder.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"

using namespace Engine;

namespace {

// A type the bundle holds under "score" assets, made by a loader the test registers.
struct Score {
    int value = 0;
};

// The loader turns an asset's text into a number, so "42" becomes a Score of 42. It throws on
// empty text, which gives the tests an asset that is listed in the bundle but cannot be loaded.
// Loading a Score depends on this call having run first.
void RegisterScoreLoader() {
    AssetBundle::RegisterLoader<Score>("score", [](const BundleAsset& asset) {
        if (asset.text().empty()) throw std::runtime_error("empty score");
        return std::make_shared<Score>(Score{std::stoi(asset.text())});
    });
}

// Four entries under three names: "greeting" is there once as text and once as a "score", and
// "broken" is a "score" with no text, so its loader throws. The order of the calls matters,
// because the tests expect the names back in the order of their first appearance.
AssetBundleWriter SampleBundle() {
    AssetBundleWriter writer;
    writer.AddText("greeting", "hello")
        .AddText("config", R"({"a":1})", "json")
        .AddText("greeting", "42", "score")
        .AddText("broken", "", "score");
    return writer;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, since the stream iterator is then at its end from the start.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AssetBundle, AssetsComeByNameAndTypeFromAFileOrFromBytes) {
    RegisterScoreLoader();
    AssetFolder folder;
    const auto file = folder.root() / "sample.bundle";
    SampleBundle().Write(file);
    std::string error;
    auto fromFile = AssetBundle::LoadFromFile(file, &error);
    ASSERT_TRUE(fromFile) << error;
    auto fromBytes = AssetBundle::LoadFromMemory(SampleBundle().Bytes(), &error);
    ASSERT_TRUE(fromBytes) << error;
    EXPECT_EQ(fromFile->name(), "sample.bundle");

    // The raw pointers only borrow the bundles; fromFile and fromBytes stay the owners and are
    // used again after the loop. Both sources have to pass the very same checks.
    for (AssetBundle* bundle : {fromFile.get(), fromBytes.get()}) {
        SCOPED_TRACE(bundle->name().empty() ? "bytes" : "file");
        // Four entries give three names: the second "greeting" adds no name of its own.
        EXPECT_EQ(bundle->GetAllAssetNames(),
                  (std::vector<std::string>{"greeting", "config", "broken"}));
        // One name, two types: the C++ type picks the asset.
        auto text = bundle->LoadAsset<TextAsset>("greeting");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, "hello");
        auto score = bundle->LoadAsset<Score>("greeting");
        ASSERT_TRUE(score);
        EXPECT_EQ(score->value, 42);
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("config")->text, R"({"a":1})");
        // Loaded twice is the same object.
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("greeting"), text);

        std::string why;
        // Three ways to fail follow, each with a null result and its own text in why: the name is
        // absent, the name is there but has no entry of this type, and the loader throws. In the
        // last one the exception's message is handed over in why and does not reach the caller as
        // an exception.
        EXPECT_FALSE(bundle->LoadAsset<TextAsset>("missing", &why));
        EXPECT_NE(why.find("no asset \"missing\""), std::string::npos) << why;
        EXPECT_FALSE(bundle->LoadAsset<Score>("config", &why));
        EXPECT_NE(why.find("not of the requested type"), std::string::npos) << why;
        EXPECT_FALSE(bundle->LoadAsset<Score>("broken", &why));
        EXPECT_NE(why.find("empty score"), std::string::npos) << why;
        // Every asset that can be a Score, leaving out the one whose loader fails.
        auto scores = bundle->LoadAllAssets<Score>();
        // Two entries are of type "score", "greeting" and "broken". The second one throws in its
        // loader and is skipped, so one failing asset does not spoil the whole list.
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0]->value, 42);
    }
    // A file bundle reads its assets from the open file: the path may go meanwhile.
    auto late = AssetBundle::LoadFromFile(file);
    // Nothing has been loaded through late yet, so "config" has to be read after the path is gone.
    // On POSIX systems a removed file stays readable through a handle that is already open.
    std::filesystem::remove(file);
    ASSERT_TRUE(late->LoadAsset<TextAsset>("config"));
    for (auto* b : {fromFile.get(), fromBytes.get(), late.get()}) b->Unload(true);
}

TEST(AssetBundle, FilesThatAreNoBundleOrAreDamagedAreRefusedWithTheReason) {
    AssetFolder folder;
    const std::vector<std::uint8_t> good = SampleBundle().Bytes();
    const std::string bytes(good.begin(), good.end());
    // Overwrites as many bytes as it is given and so keeps the length, which leaves all later
    // offsets valid. The position must lie inside the file, or replace throws.
    auto patched = [&](size_t at, std::string with) {
        std::string copy = bytes;
        copy.replace(at, with.size(), with);
        return copy;
    };
    // Builds a file with a table of its own: the first 12 bytes of a good file, the table's length
    // in four bytes with the lowest first, then the table. "{nope" gives the length bytes 5, 0, 0,
    // 0. No data follows, so an asset fits only with offset 0 and size 0, as in the "twice" case.
    auto withTable = [&](const std::string& table) {
        std::string out = bytes.substr(0, 12);
        for (int i = 0; i < 4; ++i) out += static_cast<char>(table.size() >> (8 * i));
        return out + table;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Byte 8 starts the format number, byte 12 the table length, byte 16 the table. The format
    // patch states its length of 4, as a plain literal would end at its first zero byte. In
    // "huge-table" the length reads as 0x7fffffff, far more than the file holds. "cut-in-table"
    // leaves 30 - 16 = 14 bytes of table. In "overflowing-size" the size is 2^64 - 1, so offset
    // plus size wraps round to 0 in 64 bits, and a check on that sum alone would let it pass.
    const Case cases[] = {
        {"empty", "", "not an asset bundle"},
        {"junk", std::string(10000, 'x'), "not an asset bundle"},
        {"png", "\x89PNG\r\n\x1a\n0000000000000000", "not an asset bundle"},
        {"newer-format", patched(8, std::string("\x07\0\0\0", 4)), "format 7"},
        {"huge-table", patched(12, "\xff\xff\xff\x7f"), "table too large"},
        {"cut-in-table", bytes.substr(0, 30), "cut off in its table"},
        {"cut-in-data", bytes.substr(0, bytes.size() - 3), "lies outside the data"},
        {"table-not-json", withTable("{nope"), "unreadable table"},
        {"no-name", withTable(R"({"assets":[{"type":"text","offset":0,"size":0}]})"),
         "no name or type"},
        {"negative-offset",
         withTable(R"({"assets":[{"name":"a","type":"text","offset":-1,"size":0}]})"),
         "no offset or size"},
        {"overflowing-size",
         withTable(
             R"({"assets":[{"name":"a","type":"text","offset":1,"size":18446744073709551615}]})"),
         "lies outside the data"},
        {"twice",
         withTable(R"({"assets":[{"name":"a","type":"text","offset":0,"size":0},)"
                   R"({"name":"a","type":"text","offset":0,"size":0}]})"),
         "two assets \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Bytes and file have to be refused for the same reason; the file's error must name its
        // path as well.
        EXPECT_FALSE(AssetBundle::LoadFromMemory({c.bytes.begin(), c.bytes.end()}, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        const auto file = folder.root() / c.name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the bundle is opened. Writing a std::string keeps zero bytes, which the patched
        // headers contain.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_FALSE(AssetBundle::LoadFromFile(file, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AssetBundle::LoadFromFile(folder.root() / "absent", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // A folder in place of a file is refused too; the wording of that error is left open.
    EXPECT_FALSE(AssetBundle::LoadFromFile(folder.root(), &error));
}

TEST(AssetBundle, UnloadKeepsOrDropsLoadedAssetsAndUnusedOnesAreReleased) {
    // Releases what earlier tests may have left behind. The exact counts below would otherwise
    // include assets that are not from this test.
    Resources::UnloadUnusedAssets();
    const std::size_t before = AssetBundle::HeldAssetCount();

    // Kept: the assets outlive the bundle even when the caller lets go, until the release of
    // unused assets.
    auto keep = AssetBundle::LoadFromMemory(SampleBundle().Bytes());
    // The shared pointer returned here dies at the end of the line, so from now on nothing but the
    // engine keeps "greeting" alive. "config" is held by the test as well, and that difference
    // decides what the later release takes.
    std::weak_ptr<TextAsset> kept = keep->LoadAsset<TextAsset>("greeting");
    std::shared_ptr<TextAsset> held = keep->LoadAsset<TextAsset>("config");
    keep->Unload(false);
    EXPECT_TRUE(keep->unloaded());
    std::string why;
    // "config" is still in memory at this point, yet an unloaded bundle no longer hands it out.
    EXPECT_FALSE(keep->LoadAsset<TextAsset>("config", &why));
    EXPECT_NE(why.find("unloaded"), std::string::npos);
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(AssetBundle::HeldAssetCount(), before + 2);
    // The return value is the number of assets released: "greeting" goes, while "config" stays
    // because held still points at it.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(held->text, R"({"a":1})"); // still held by the caller, so still there
    held.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);

    // Dropped: only what a caller holds lives on.
    auto drop = AssetBundle::LoadFromMemory(SampleBundle().Bytes());
    std::weak_ptr<TextAsset> dropped = drop->LoadAsset<TextAsset>("greeting");
    auto mine = drop->LoadAsset<TextAsset>("config");
    // The bundle gives up its hold on both assets. "greeting" had no other holder and dies at
    // once; "config" lives on through mine.
    drop->Unload(true);
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(mine->text, R"({"a":1})");

    // An open bundle's assets that nobody holds are released too; the bundle loads them anew.
    auto open = AssetBundle::LoadFromMemory(SampleBundle().Bytes());
    std::weak_ptr<TextAsset> unused = open->LoadAsset<TextAsset>("greeting");
    // One again: the asset in mine belongs to a dropped bundle and is no longer counted among the
    // held ones.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(unused.expired());
    EXPECT_EQ(open->LoadAsset<TextAsset>("greeting")->text, "hello");
    open->Unload(true);
    EXPECT_EQ(AssetBundle::HeldAssetCount(), before);
}

TEST(AssetBundle, WriterOutputRoundTripsThroughAFile) {
    AssetFolder folder;
    AssetBundleWriter writer;
    // One of each byte value, zero included, so a stop at a zero byte or a text conversion on the
    // way would show.
    std::string binary(256, '\0');
    for (int i = 0; i < 256; ++i) binary[i] = static_cast<char>(i);
    writer.AddText("blob", binary, "bytes").AddText("blob", "replaced", "text");
    writer.AddText("blob", "replaced again", "text");
    writer.Write(folder.root() / "w.bundle");
    EXPECT_EQ(ReadAll(folder.root() / "w.bundle").substr(0, 8), "PVXBUNDL");
    auto bundle = AssetBundle::LoadFromFile(folder.root() / "w.bundle");
    ASSERT_TRUE(bundle);
    // Three calls make two entries: the same name and type replaces the earlier text, the same
    // name with another type is added beside it.
    EXPECT_EQ(bundle->entries().size(), 2u);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("blob")->text, binary); // first of the name: bytes
    bundle->Unload(true);
}

#include "engine/assets/FileAccessTime.h"

TEST(FileAccessTime, SetsAndReadsTheAccessTimeAndLeavesTheModificationTime) {
    AssetFolder folder;
    folder.Write("f", "x");
    const auto file = folder.root() / "f";
    const auto modified = std::filesystem::last_write_time(file);
    // The extra 250 ms make the comparison below fail if the time is cut to whole seconds.
    const auto when = FileAccessTime::Clock::time_point(std::chrono::seconds(1'700'000'000)) +
                      std::chrono::milliseconds(250);
    ASSERT_TRUE(FileAccessTime::Set(file, when));
    ASSERT_TRUE(FileAccessTime::Get(file));
    EXPECT_EQ(*FileAccessTime::Get(file), when);
    EXPECT_EQ(std::filesystem::last_write_time(file), modified);
    ASSERT_TRUE(FileAccessTime::Touch(file));
    EXPECT_GT(*FileAccessTime::Get(file), when);
    // A missing file is reported through the return value, empty or false, and not by an
    // exception.
    EXPECT_FALSE(FileAccessTime::Get(folder.root() / "missing"));
    EXPECT_FALSE(FileAccessTime::Set(folder.root() / "missing", when));
}

#include <cstdlib>
#include <thread>

TEST(AssetBundle, TheWriterToolMakesABundleFromAListAndRefusesABrokenOne) {
    AssetFolder folder;
    // The list names this file as "greeting.txt", so the tool has to look beside the list and not
    // in the working directory.
    folder.Write("list/greeting.txt", "hello from a file");
    folder.Write("list/assets.json", R"({"assets": [
        {"name": "Greeting", "type": "text", "file": "greeting.txt"},
        {"name": "Config", "type": "json", "text": "{\"a\": 2}", "meta": {"note": "inline"}}]})");
    folder.Write("list/broken.json",
                 R"({"assets": [{"name": "Missing", "type": "text", "file": "nope"}]})");
    const auto out = folder.root() / "made.bundle";
    const std::string tool = POMVEX_MAKE_BUNDLE;
    // Returns the status of the shell command, 0 for success. The single quotes keep a path with
    // spaces in one piece, and the tool's error output is thrown away because failing runs are
    // part of the test.
    auto run = [&](const std::string& list) {
        return std::system(("'" + tool + "' '" + out.string() + "' '" +
                            (folder.root() / "list" / list).string() + "' 2>/dev/null")
                               .c_str());
    };
    ASSERT_EQ(run("assets.json"), 0);
    auto bundle = AssetBundle::LoadFromFile(out);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Greeting")->text, "hello from a file");
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Config")->text, R"({"a": 2})");
    // Entries keep the order of the list, so index 1 is "Config"; its meta object comes through
    // unchanged.
    EXPECT_EQ(bundle->entries()[1].meta["note"], "inline");
    bundle->Unload(true);
    EXPECT_NE(run("broken.json"), 0);
    EXPECT_NE(run("absent.json"), 0);
}

TEST(AssetBundle, ThreadsLoadFromOneBundleWhileUnusedAssetsAreReleased) {
    RegisterScoreLoader();
    AssetBundleWriter writer;
    // Asset "s7" holds 7, so a thread that is handed the wrong asset can tell from the value.
    for (int i = 0; i < 50; ++i)
        writer.AddText("s" + std::to_string(i), std::to_string(i), "score");
    auto bundle = AssetBundle::LoadFromMemory(writer.Bytes());
    ASSERT_TRUE(bundle);
    // The threads count mismatches here, and the main thread judges the sum once they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // 200 rounds over 50 names bring each thread to every name four times, with the other
            // threads on the same names. Loads therefore meet assets that are still held as well
            // as ones just released.
            for (int round = 0; round < 200; ++round) {
                const int i = round % 50;
                // The shared pointer keeps the asset alive through the comparison, even if a
                // release runs in between.
                auto score = bundle->LoadAsset<Score>("s" + std::to_string(i));
                if (!score || score->value != i) ++wrong;
            }
        });
    threads.emplace_back([] {
        for (int round = 0; round < 200; ++round) Resources::UnloadUnusedAssets();
    });
    // The threads use bundle and wrong by reference, so they must end before the bundle is
    // unloaded.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    bundle->Unload(true);
}
