// The ad configuration: the check of ad unit ids, the model as read from the server and the store,
// the built-in default, and the stored copy for the next launch.
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "server/AdvertiseConfig.h"
#include "src/ads/ADConfigManager.h"
#include "src/ads/AdConfigHelper.h"
#include "src/ads/AdIDItem.h"
#include "src/ads/BuiltInAdIds.h"
#include "src/foundation/JsonExtension.h"
#include "tests/src/ads/AdsFixture.h"

using namespace AdTest;
using Pelk::Ads::ADConfig;
using Pelk::Ads::AdConfigHelper;
using Pelk::Ads::ADConfigManager;
using Pelk::Ads::ADType;
namespace BuiltIn = Pelk::Ads::BuiltInAdIds;

namespace {

// The fixture adds nothing of its own. Its SetUp opens an emptied preference folder and resets the
// singleton registry, so a test that stores no configuration works on the built-in one.
class AdConfigTest : public AdsFixture {};

// The cast to unsigned char is needed because std::tolower is undefined for a negative char.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(AdConfigTest, VerifyIdAcceptsOnlyTheCheckIdOfTheIdAndTheSalt) {
    struct Case {
        std::string id, checkId;
        bool valid;
    };
    // The lower-cased case is refused because check ids are compared with their letter case. It
    // tests this only while the built-in check id holds an upper-case letter; otherwise Lower
    // would return the same text and the pair would verify.
    const Case cases[] = {
        {BuiltIn::ManualId, BuiltIn::ManualCheckId, true},
        {BuiltIn::PassiveId, BuiltIn::PassiveCheckId, true},
        {BuiltIn::BannerId, BuiltIn::BannerCheckId, true},
        {BuiltIn::ManualId, BuiltIn::PassiveCheckId, false}, // another id's check id
        {BuiltIn::ManualId, Lower(BuiltIn::ManualCheckId), false},
        {"", BuiltIn::ManualCheckId, false},
        {BuiltIn::ManualId, "", false},
        // The game server computes its check ids with the same salt setting.
        {PomvexServer::AdvertiseConfig::kRewardedId,
         PomvexServer::AdvertiseConfig::CheckIdFor(PomvexServer::AdvertiseConfig::kRewardedId,
                                                   ShippedSalt()),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " / " + c.checkId);
        EXPECT_EQ(AdConfigHelper::VerifyId(c.id, c.checkId), c.valid);
    }

    // The salt is static state, so the pair that verified in the loop fails once it changes. This
    // has to come after the loop. The next fixture's AdTestKit loads the shipped salt again before
    // its test body runs.
    AdConfigHelper::SetSalt("another");
    EXPECT_FALSE(AdConfigHelper::VerifyId(BuiltIn::ManualId, BuiltIn::ManualCheckId));
    // MD5Str gives the plain digest in lower-case hex; the salt set just above has no part in it.
    EXPECT_EQ(AdConfigHelper::MD5Str("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(AdConfigTest, TheModelReadsTypesSourcesAndIdEntriesAsTheServerSendsThem) {
    // Each oddity sits in its own place: a number where an id entry belongs, a source in capitals,
    // a type outside the known ones, a null list element, an unknown member and a null part. None
    // of them may make the whole document unreadable.
    auto config = Game::Save::JsonExtension::Deserialize<ADConfig>(
        R"({"manual_ad":{"reward_video":{"max":{"id":"a1","check_id":"C1"},"other":5},)"
        R"("mediation":[{"source":"max","type":1},{"source":"MAX","type":1},{"source":"max","type":7},null],)"
        R"("unknown":true},"passive_ad":null})");
    ASSERT_TRUE(config && config->ManualAd);
    const auto& mediation = *config->ManualAd->Mediation;
    // The null element keeps its slot, so indexes here match positions in the JSON array.
    ASSERT_EQ(mediation.size(), 4u);
    EXPECT_EQ(mediation[0]->ADType(), ADType::RewardedVideo);
    // Sources are compared by address: a known name resolves to the one shared object, an unknown
    // name to a null pointer.
    EXPECT_EQ(mediation[0]->ADSource(), &Pelk::Ads::ADSource::Mediation());
    EXPECT_EQ(mediation[1]->ADSource(), nullptr) << "source names are case-sensitive";
    EXPECT_EQ(mediation[2]->ADType(), ADType::Unkonwn);
    EXPECT_FALSE(mediation[3].has_value());
    EXPECT_FALSE(config->PassiveAd.has_value());

    auto entry = Pelk::Ads::AdIDItem::ConvertFrom(config->ManualAd->RewardVideo, "max");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "a1");
    EXPECT_EQ(entry->checkID, "C1");
    EXPECT_FALSE(Pelk::Ads::AdIDItem::ConvertFrom(config->ManualAd->RewardVideo, "other"))
        << "a value that is not an id entry gives none";
    EXPECT_FALSE(Pelk::Ads::AdIDItem::ConvertFrom(config->ManualAd->RewardVideo, ""));
    EXPECT_FALSE(Pelk::Ads::AdIDItem::ConvertFrom(config->ManualAd->Interstitial, "max"));
    // The overload with one argument takes the entry's own text, and text that does not parse
    // gives an empty result instead of an exception.
    EXPECT_FALSE(Pelk::Ads::AdIDItem::ConvertFrom("not json"));
}

TEST_F(AdConfigTest, TheBuiltInDefaultKeepsItsKeyOrderAndVerifies) {
    const std::string text = ADConfigManager::GetDefaultADConfig();
    // find returns npos, the largest size_t, for a missing key, so a missing manual_ad fails here
    // and a missing banner_ad fails the next comparison.
    EXPECT_LT(text.find("\"manual_ad\""), text.find("\"banner_ad\""));
    EXPECT_LT(text.find("\"banner_ad\""), text.find("\"passive_ad\""));
    EXPECT_NE(
        text.find(
            R"("need_other_instead":false,"disable":false,"reward_video":{"max":{"check_id":)"),
        std::string::npos);
    const ADConfig& config = ADConfigManager::Instance().config;
    auto manual = Pelk::Ads::AdIDItem::ConvertFrom(config.ManualAd->RewardVideo, "max");
    auto passive = Pelk::Ads::AdIDItem::ConvertFrom(config.PassiveAd->Interstitial, "max");
    auto banner = Pelk::Ads::AdIDItem::ConvertFrom(config.BannerAd->BannerVideo, "max");
    ASSERT_TRUE(manual && passive && banner);
    for (const auto* item : {&*manual, &*passive, &*banner}) {
        EXPECT_EQ(item->id->size(), 16u);
        EXPECT_EQ(item->checkID->size(), 32u);
        EXPECT_TRUE(item->IsValid()) << *item->id;
    }
}

TEST_F(AdConfigTest, TheStoredCopyIsUsedWhenItReadsAndTheDefaultOtherwise) {
    struct Case {
        const char* stored;
        bool builtIn;
    };
    // One member of the wrong type rejects the whole stored text, not just that member. The last
    // entry is used although its check id is only "X", so reading the store does not verify the
    // ids.
    const Case cases[] = {
        {"", true},
        {"null", true},
        {"[1,2]", true},
        {"{not json", true},
        {R"({"manual_ad":{"disable":"yes"}})", true}, // a member of the wrong type
        {R"({"manual_ad":{"reward_video":{"max":{"id":"stored","check_id":"X"}}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Game::Helper::GameHelper::SetPlayerPrefForString(ADConfigManager::Keys::AD_CONFIG_KEY,
                                                         c.stored);
        // The configuration is read when the instance is made, so the old instance must go after
        // the text is stored and before the next Instance call.
        ADConfigManager::Instance().DestroyImmediate();
        const ADConfig& config = ADConfigManager::Instance().config;
        // The passive part tells the two sources apart: the built-in default has one, and the
        // stored text that reads has none.
        EXPECT_EQ(config.PassiveAd.has_value(), c.builtIn);
        auto manual = Pelk::Ads::AdIDItem::ConvertFrom(
            config.ManualAd ? config.ManualAd->RewardVideo : std::nullopt, "max");
        ASSERT_TRUE(manual);
        EXPECT_EQ(*manual->id, c.builtIn ? BuiltIn::ManualId : "stored");
    }
}

TEST_F(AdConfigTest, UpdateConfigStoresEncryptedAndOnlyWithAManualOrPassivePart) {
    ADConfigManager& manager = ADConfigManager::Instance();
    const std::string key = ADConfigManager::Keys::AD_CONFIG_KEY;
    // A banner part alone is not enough to be stored, and a null pointer is accepted and ignored.
    // One check after both calls covers them, since either would have created the key.
    ADConfig bannerOnly;
    bannerOnly.BannerAd.emplace();
    manager.UpdateConfig(&bannerOnly);
    manager.UpdateConfig(nullptr);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key));

    ADConfig fetched = *Game::Save::JsonExtension::Deserialize<ADConfig>(
        PomvexServer::AdvertiseConfig::DefaultPayload(ShippedSalt()));
    manager.UpdateConfig(&fetched);
    ASSERT_TRUE(Engine::PlayerPrefs::HasKey(key));
    EXPECT_EQ(Engine::PlayerPrefs::GetString(key).find("passive_ad"), std::string::npos)
        << "the stored text is encrypted";
    // Reading through GameHelper undoes the encryption. The text then has to equal a fresh
    // serialization exactly, including fields that hold only their default value.
    const std::string stored = Game::Helper::GameHelper::GetPlayerPrefForString(key);
    EXPECT_EQ(stored, Game::Save::JsonExtension::Serialize(fetched));
    EXPECT_NE(stored.find(R"("retry_base_interval":0)"), std::string::npos)
        << "every field is written";
    auto id = Pelk::Ads::AdIDItem::ConvertFrom(manager.config.ManualAd->RewardVideo, "max");
    EXPECT_EQ(*id->id, BuiltIn::ManualId) << "the configuration in use stays for the run";
}

} // namespace
