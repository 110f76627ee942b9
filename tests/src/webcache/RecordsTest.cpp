/*
 * Pins down the small records the cache tiers are built on: the reference-counted payload holder,
 * the disk index with its key map, and the hit counters with their text report. Payload tests fill
 * a holder, read it back by type and then dispose of it, watching the engine objects from outside
 * to see what was really released. The index and statistics tests check derived values, the map
 * and the rates, against the entries and counts they come from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "src/webcache/DiskCacheInfo.h"
#include "src/webcache/ESourceType.h"
#include "src/webcache/HitStatistics.h"
#include "src/webcache/RequestData.h"
#include "tests/src/webcache/WebCacheFixture.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;

namespace {

class RecordsTest : public WebCacheTestBase {};

TEST_F(RecordsTest, ReferenceCountNeverDropsBelowZeroAndRefMarksTheHit) {
    // Moves the clock first, so that the hit time set by construction can be told from a default
    // of zero.
    Advance(3s);
    RequestData data;
    EXPECT_FLOAT_EQ(data.HitTime(), static_cast<float>(runtime_.time().realtimeSinceStartup));
    // An UnRef without a matching Ref is absorbed. If the count went to -1, the next Ref would
    // bring it only to 0 and the payload would look unused while held.
    data.UnRef();
    EXPECT_EQ(data.Tick(), 0);
    EXPECT_FALSE(data.Used());

    // Separates the stamp made by Ref from the one made at construction.
    Advance(4s);
    data.Ref();
    data.Ref();
    EXPECT_FLOAT_EQ(data.HitTime(), static_cast<float>(runtime_.time().realtimeSinceStartup));
    EXPECT_TRUE(data.Used());
    data.UnRef();
    data.UnRef();
    // The third release against two references must again stop at zero.
    data.UnRef();
    EXPECT_EQ(data.Tick(), 0);
    EXPECT_FALSE(data.Used());
}

TEST_F(RecordsTest, PayloadIsReadOnlyAsItsOwnKind) {
    RequestData data;
    data.SetData(std::string("text body"), 9);
    EXPECT_EQ(data.Size(), 9);
    EXPECT_EQ(data.MemorySize, 9);
    ASSERT_NE(data.DataAs<std::string>(), nullptr);
    EXPECT_EQ(*data.DataAs<std::string>(), "text body");
    // Asking for a kind other than the stored one gives null and does not convert, so callers can
    // probe the kinds one after another.
    EXPECT_EQ(data.DataAs<ByteArray>(), nullptr);
    EXPECT_EQ(data.DataAs<std::shared_ptr<Engine::Texture>>(), nullptr);

    data.SetLocked(true);
    EXPECT_TRUE(data.Locked());
    // The lock lives in the shared metadata, so whoever holds CacheInfo sees the same flag.
    EXPECT_TRUE(data.CacheInfo->locked);
}

TEST_F(RecordsTest, DisposeFreesEachKindAndKeepsTheKind) {
    {
        RequestData bundle;
        auto opened = Engine::AssetBundle::LoadFromMemory(
            Engine::AssetBundleWriter().AddText("greeting", "hello").Bytes());
        ASSERT_NE(opened, nullptr);
        auto loaded = opened->LoadAsset<Engine::TextAsset>("greeting");
        ASSERT_NE(loaded, nullptr);
        // The count is static, shared by all bundles, so the test compares it with its value
        // before disposal and not with a fixed number.
        const std::size_t held = Engine::AssetBundle::HeldAssetCount();
        bundle.SetData(opened, 3);
        bundle.Dispose();
        ASSERT_NE(bundle.DataAs<std::shared_ptr<Engine::AssetBundle>>(), nullptr);
        // A disposed bundle keeps its pointer, unlike a texture or clip, whose pointer is let go.
        // Code that reads the payload afterwards must therefore check unloaded() and not just for
        // null.
        EXPECT_EQ(*bundle.DataAs<std::shared_ptr<Engine::AssetBundle>>(), opened);
        EXPECT_TRUE(opened->unloaded());
        // What was loaded from it stays.
        EXPECT_EQ(loaded->text, "hello");
        EXPECT_EQ(Engine::AssetBundle::HeldAssetCount(), held);
        Engine::AssetBundle::ReleaseUnreferencedAssets();
    }
    {
        RequestData texture;
        std::weak_ptr<Engine::Texture> watch;
        {
            // The inner scope ends this strong reference, leaving the holder as the only owner.
            // Otherwise the weak pointer could not show that Dispose released the texture.
            auto made = Engine::Texture::FromPixels(1, 1, {255, 255, 255, 255});
            watch = made;
            texture.SetData(made, 4);
        }
        texture.Dispose();
        // The slot still answers to its own kind after disposal, although it no longer owns a
        // texture. A non-null DataAs result thus does not mean that there is an object behind it.
        ASSERT_NE(texture.DataAs<std::shared_ptr<Engine::Texture>>(), nullptr);
        EXPECT_TRUE(watch.expired());
    }
    {
        RequestData clip;
        std::weak_ptr<Engine::AudioClip> watch;
        {
            auto made = Engine::AudioClip::Create("beep", 100, 1, 8000);
            watch = made;
            clip.SetData(made, 100);
        }
        clip.Dispose();
        ASSERT_NE(clip.DataAs<std::shared_ptr<Engine::AudioClip>>(), nullptr);
        EXPECT_TRUE(watch.expired());
    }
    {
        RequestData bytes;
        bytes.SetData(ByteArray{7, 8}, 2);
        bytes.Dispose();
        // Plain bytes have no engine resource to release, and Dispose leaves them as they were.
        EXPECT_EQ(*bytes.DataAs<ByteArray>(), (ByteArray{7, 8}));
    }
}

TEST_F(RecordsTest, IndexEntriesShareTheirMetadataAndRejectRepeatedKeys) {
    auto entry = std::make_shared<DiskCacheFileInfo>();
    entry->key = "42";
    ASSERT_NE(entry->cacheinfo, nullptr);
    entry->SetLocked(true);
    EXPECT_TRUE(entry->cacheinfo->locked);

    DiskCacheInfo index;
    // RebuildMap derives _files from the list, and both hold the same entry objects, so a change
    // made through one is seen through the other.
    index.files = {entry, std::make_shared<DiskCacheFileInfo>(DiskCacheFileInfo{"7", 1, 2})};
    EXPECT_TRUE(index.RebuildMap());
    EXPECT_EQ(index._files.at("42"), entry);
    index.files.push_back(std::make_shared<DiskCacheFileInfo>(DiskCacheFileInfo{"42", 3, 4}));
    // The second "42" makes the rebuild report failure, so the caller has to check the result
    // before relying on the map.
    EXPECT_FALSE(index.RebuildMap());
}

TEST_F(RecordsTest, HitRatesAndTheirReport) {
    HitStatistics stats;
    // With a total of zero the rate is defined as 0, which avoids dividing by zero.
    EXPECT_FLOAT_EQ(stats.GetRate(), 0.0f);
    stats.AddHit(ToLowerName(ESourceType::Origin));
    EXPECT_FLOAT_EQ(stats.GetRate("origin"), 0.0f); // no total yet

    stats.AddHit(ToLowerName(ESourceType::Origin));
    stats.AddHit(ToLowerName(ESourceType::Memory));
    for (int i = 0; i < 3; ++i) stats.AddTotal();
    // Origin now has three hits, counting the one made before any total, and memory has one. Over
    // a total of 4 that gives 0.75 and 0.25.
    stats.AddHit("origin");
    stats.AddTotal();
    EXPECT_EQ(stats.Total(), 4);
    EXPECT_FLOAT_EQ(stats.GetRate("origin"), 0.75f);
    // A source without hits has a rate of 0 and gets no line in the report below.
    EXPECT_FLOAT_EQ(stats.GetRate("disk"), 0.0f);
    EXPECT_EQ(stats.GetInfo(),
              "statistic info:\n\t total:4\n\t origin hit rate:0.750\n\t memory hit rate:0.250");

    // Start drops the earlier counts, so the next report begins again from zero: 2 hits of 3 give
    // 0.667.
    stats.Start();
    EXPECT_EQ(stats.GetInfo(), "statistic info:\n\t total:0");
    stats.AddHit("origin");
    stats.AddHit("origin");
    stats.AddTotal();
    stats.AddTotal();
    stats.AddTotal();
    EXPECT_EQ(stats.GetInfo(), "statistic info:\n\t total:3\n\t origin hit rate:0.667");
    stats.Clear();
    EXPECT_EQ(stats.Total(), 0);
    EXPECT_FLOAT_EQ(stats.GetRate("origin"), 0.0f);
}

TEST(SourceTypeTest, LowerCaseNamesAreTheHitKeys) {
    const std::pair<ESourceType, const char*> cases[] = {{ESourceType::None, "none"},
                                                         {ESourceType::Origin, "origin"},
                                                         {ESourceType::Disk, "disk"},
                                                         {ESourceType::Memory, "memory"}};
    // AddHit and GetRate work with plain strings, so a changed name here would put hits under a
    // key that lookups by the old name miss.
    for (const auto& [type, name] : cases) EXPECT_EQ(ToLowerName(type), name);
}

} // namespace
