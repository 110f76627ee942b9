/*
 * Exercises the in-memory tier: which entries a collection frees, when the periodic tick collects,
 * and what becomes of a payload that is replaced or removed. The tests wrap asset bundles in
 * entries, cache them under string keys, move the fixture's clock and then look at the key, the
 * bundle or both. The two are checked apart because a payload can outlive its key while something
 * still references it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "src/webcache/MemoryCacher.h"
#include "src/webcache/Utils.h"
#include "tests/src/webcache/TiersFixture.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;

namespace {

class MemoryCacherTest : public TiersTestBase {
protected:
    // An entry whose payload is a bundle, so that its disposal can be seen.
    std::shared_ptr<RequestData> Entry(std::int32_t expires, std::int64_t size = 10) {
        auto data = std::make_shared<RequestData>();
        // SetData also sets MemorySize to the given size, so an entry's raw and in-memory sizes
        // start out equal.
        data->SetData(Engine::AssetBundle::LoadFromMemory(
                          Engine::AssetBundleWriter().AddText("a", "x").Bytes()),
                      size);
        data->CacheInfo->expires = expires;
        return data;
    }
    static bool Disposed(const RequestData& data) {
        // Disposal leaves the pointer readable and only marks the bundle as unloaded. DataAs gives
        // null for another kind of payload, so this works just for entries that hold a bundle.
        return (*data.DataAs<std::shared_ptr<Engine::AssetBundle>>())->unloaded();
    }
};

TEST_F(MemoryCacherTest, ExpiryPassTakesOnlyExpiredFreeEntries) {
    struct Case {
        const char* name;
        int expiresOffset;
        bool referenced;
        bool locked;
        bool fresh;
        bool kept;
    };
    // The boundary is an expiry equal to the current time: IsInTime already says no, yet the pass
    // keeps the entry. With now at 1000, an expiry of 999 goes, 1000 stays although it is stale,
    // and 1001 is fresh. A reference or a lock is enough by itself to keep an expired entry.
    const Case cases[] = {
        {"expired", -1, false, false, false, false},
        {"expires now", 0, false, false, false, true},
        {"fresh", 1, false, false, true, true},
        {"expired but referenced", -1, true, false, false, true},
        {"expired but locked", -1, false, true, false, true},
    };
    for (const auto& c : cases) {
        MemoryCacher memory;
        auto data = Entry(Utils::NowCacheTime() + c.expiresOffset);
        if (c.referenced) data->Ref();
        data->SetLocked(c.locked);
        memory.Cache("k", data);
        EXPECT_EQ(memory.IsInTime("k"), c.fresh) << c.name;
        memory.Collect(false, false);
        EXPECT_EQ(memory.HasKey("k"), c.kept) << c.name;
        EXPECT_EQ(Disposed(*data), !c.kept) << c.name;
    }
}

TEST_F(MemoryCacherTest, SizePassEvictsHalfTheEntriesOldestHitFirst) {
    struct Case {
        const char* name;
        std::vector<int> locked;
        std::vector<int> referenced;
        std::vector<int> evicted;
    };
    // Seven entries give a quota of 7 / 2 = 3. Held entries do not use it up: with 0 and 2 locked,
    // the pass skips them and takes 1, 3 and 4. When every entry is held, nothing is freed even
    // though the total stays above the limit.
    const Case cases[] = {
        {"7 kept with 2 locked evicts 3", {0, 2}, {}, {1, 3, 4}},
        {"a referenced entry is passed over", {}, {1}, {0, 2, 3}},
        {"all held: nothing goes", {0, 1, 2, 3}, {4, 5, 6}, {}},
    };
    for (const auto& c : cases) {
        // Seven entries of 10 make 70, which is over this limit; evicting three leaves 40.
        CacherSettings::MaxMemoryCacheSize = 50;
        MemoryCacher memory;
        std::vector<std::shared_ptr<RequestData>> entries;
        for (int i = 0; i < 7; ++i) {
            entries.push_back(Entry(Utils::NowCacheTime() + 3600));
            memory.Cache(std::to_string(i), entries.back());
            // Gives each entry its own hit time, so entry 0 is the oldest. With equal times the
            // expected eviction order would not be determined.
            Advance(1s);
        }
        for (int i : c.locked) entries[i]->SetLocked(true);
        for (int i : c.referenced) entries[i]->Ref();
        memory.Collect();
        for (int i = 0; i < 7; ++i) {
            const bool evicted =
                std::find(c.evicted.begin(), c.evicted.end(), i) != c.evicted.end();
            EXPECT_EQ(memory.HasKey(std::to_string(i)), !evicted) << c.name << " entry " << i;
        }
    }
}

TEST_F(MemoryCacherTest, TickCollectsEveryThreeHundredSecondsOnlyOverTheLimit) {
    // Two entries of 10 make 20, over the limit, so a due tick collects. Dropping the expired one
    // leaves 10, and the other stays.
    CacherSettings::MaxMemoryCacheSize = 15;
    MemoryCacher memory;
    memory.Cache("old", Entry(Utils::NowCacheTime() - 1));
    memory.Cache("new", Entry(Utils::NowCacheTime() + 100000));
    Advance(299.5s);
    memory.Update();
    EXPECT_TRUE(memory.HasKey("old"));
    // Brings the wait to exactly 300 seconds, at which point the tick is already due.
    Advance(0.5s);
    memory.Update();
    EXPECT_FALSE(memory.HasKey("old"));
    EXPECT_TRUE(memory.HasKey("new"));

    // Under the limit, a due tick frees nothing.
    memory.Cache("old", Entry(Utils::NowCacheTime() - 1));
    CacherSettings::MaxMemoryCacheSize = 1000;
    Advance(301s);
    memory.Update();
    EXPECT_TRUE(memory.HasKey("old"));
}

TEST_F(MemoryCacherTest, ReplacedPayloadIsDisposedOnceNothingHoldsIt) {
    MemoryCacher memory;
    const std::int32_t kFresh = Utils::NowCacheTime() + 3600;
    auto first = Entry(kFresh);
    auto shown = Entry(kFresh);
    memory.Cache("k", first);
    // Nothing references the first payload, so replacing it disposes of it at once, without a
    // collection.
    memory.Cache("k", Entry(kFresh));
    EXPECT_TRUE(Disposed(*first));

    shown->Ref();
    memory.Cache("k", shown);
    // The replaced payload is referenced, so it loses its key but not its bundle. The cacher has
    // to keep track of it, because the first collection after the last UnRef must still dispose of
    // it.
    memory.Cache("k", Entry(kFresh));
    memory.Collect(false, false);
    EXPECT_FALSE(Disposed(*shown)) << "still shown";
    shown->UnRef();
    memory.Collect(false, false);
    EXPECT_TRUE(Disposed(*shown));

    auto same = memory.Get("k");
    // Caching the object that is already under the key must not count as a replacement, or the
    // cacher would dispose of the payload it goes on serving.
    memory.Cache("k", same);
    EXPECT_FALSE(Disposed(*same));
}

TEST_F(MemoryCacherTest, RemoveKeyKeepsAReferencedEntryAndSizesAddUp) {
    MemoryCacher memory;
    auto held = Entry(0, 7);
    // Differs from the raw size so that the two totals can be told apart: 7 + 3 = 10 raw, 70 + 3 =
    // 73 in memory.
    held->MemorySize = 70;
    held->Ref();
    memory.Cache("held", held);
    memory.Cache("free", Entry(0, 3));
    EXPECT_EQ(memory.GetTotalRawSize(), 10);
    EXPECT_EQ(memory.GetTotalCacheSize(), 73);
    memory.RemoveKey("held");
    memory.RemoveKey("free");
    memory.RemoveKey("absent");
    EXPECT_TRUE(memory.HasKey("held"));
    EXPECT_FALSE(memory.HasKey("free"));
    EXPECT_EQ(memory.Get("free"), nullptr);

    memory.Collect(true);
    EXPECT_TRUE(memory.HasKey("held")) << "collecting all still keeps what is referenced";
}

} // namespace
