// Graphics quality: the level a configuration number gives, the stored type and the engine's level.
#include <gtest/gtest.h>

#include <limits>

#include "engine/app/QualitySettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/Singleton.h"
#include "src/platform/QualityManager.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;
using Level = QualityManager::QualityLevel;
using Type = QualityManager::QualityType;

namespace {

class QualityManagerTest : public PrefsFixture {
protected:
    void TearDown() override {
        Pelk::Utility::SingletonRegistry::ResetAll();
        Engine::QualitySettings::SetQualityLevel(2);
        PrefsFixture::TearDown();
    }
};

TEST_F(QualityManagerTest, AConfigurationNumberGivesItsTruncatedLevelElseHigh) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> number;
        Level level;
    };
    const Case cases[] = {
        {0, Level::Low},      {1, Level::Medium},
        {1.9, Level::Medium}, {2, Level::High},
        {7, Level::High},     {-0.5, Level::Low},
        {-1, Level::High},    {std::nullopt, Level::High},
        {1e300, Level::High}, {-1e300, Level::High},
        {inf, Level::High},   {std::numeric_limits<double>::quiet_NaN(), Level::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number ? std::to_string(*c.number) : "none");
        EXPECT_EQ(QualityManager::LevelOfNumber(c.number), c.level);
    }
}

TEST_F(QualityManagerTest, AnUnknownStoredTypeIsResetAndAForcedTypeIsAppliedAndStored) {
    Engine::PlayerPrefs::SetInt(QualityManager::SAVE_KEY, 5);
    QualityManager& quality = QualityManager::Instance();
    EXPECT_EQ(quality.CurrentQualityType, Type::Auto);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(QualityManager::SAVE_KEY, 99), -1);
    EXPECT_EQ(quality.currentAutoQualityLevel, Level::High) << "no configuration number";
    Engine::QualitySettings::SetQualityLevel(0);
    quality.AutoApply();
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);

    quality.SetGraphicsType(
        Type::ForceHigh); // already the automatic level: the engine is left alone
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(QualityManager::SAVE_KEY), 2);
    quality.SetGraphicsType(Type::ForceLow);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 0);
    quality.SetGraphicsType(Type::Auto);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    quality.SetGraphicsType(Type::ForceMedium);
    Pelk::Utility::SingletonRegistry::ResetAll(); // the next launch
    QualityManager::Instance().AutoApply();
    EXPECT_EQ(QualityManager::Instance().CurrentQualityType, Type::ForceMedium);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 1);
}

} // namespace
