// Graphics quality: the level the app configuration's "quality" gives, the stored type and the
// engine's level.
#include <gtest/gtest.h>

#include <exception>
#include <vector>

#include "engine/app/QualitySettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/account/AppConfigManager.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/Singleton.h"
#include "src/platform/QualityManager.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;
using Level = QualityManager::QualityLevel;
using Type = QualityManager::QualityType;

namespace {

class QualityManagerTest : public PrefsFixture {
protected:
    // The engine's level and the managers outlive a test, so both are put back here, before the
    // base class closes the preferences.
    void TearDown() override {
        Pelk::Utility::SingletonRegistry::ResetAll();
        Engine::QualitySettings::SetQualityLevel(2);
        PrefsFixture::TearDown();
    }
};

TEST_F(QualityManagerTest, TheConfigurationsQualityGivesItsTruncatedLevelElseHigh) {
    struct Case {
        const char* config; // the app configuration a launch finds in its cache
        Level level;
        bool reported;
    };
    // The number is cut toward zero and must then lie in 0 to 2; outside that range the level is
    // High. So 1.9 becomes 1, Medium, and -0.5 becomes 0, Low, while -1 and 7 give High. A numeric
    // text counts as its number. A text that is no number, or a boolean, gives High with one
    // report, whereas a configuration without "quality" gives High silently.
    const Case cases[] = {
        {R"({"quality":0})", Level::Low, false},
        {R"({"quality":1})", Level::Medium, false},
        {R"({"quality":1.9})", Level::Medium, false},
        {R"({"quality":2})", Level::High, false},
        {R"({"quality":7})", Level::High, false},
        {R"({"quality":-0.5})", Level::Low, false},
        {R"({"quality":-1})", Level::High, false},
        {R"({"quality":"1"})", Level::Medium, false},
        {R"({"quality":1e300})", Level::High, false},
        {R"({"quality":-1e300})", Level::High, false},
        // Texts a number parser accepts but no integer can hold: range-checked, not converted.
        {R"({"quality":"inf"})", Level::High, false},
        {R"({"quality":"nan"})", Level::High, false},
        {R"({"quality":"high"})", Level::High, true},
        {R"({"quality":true})", Level::High, true},
        {R"({"wqms":true})", Level::High, false},
        {"", Level::High, false},
    };
    std::vector<std::exception_ptr> reported;
    Pelk::Global::ExceptionHelper::SetCrashReporter(
        [&](std::exception_ptr e) { reported.push_back(e); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // Stored before the reset, so that the managers built afterwards read this row's text and
        // not the previous one's.
        Engine::PlayerPrefs::SetString(Pelk::Global::AppConfigManager::Keys::APP_CONFIG_SAVE_KEY,
                                       c.config);
        Pelk::Utility::SingletonRegistry::ResetAll(); // the next launch
        reported.clear();
        QualityManager& quality = QualityManager::Instance();
        EXPECT_EQ(quality.currentAutoQualityLevel, c.level);
        EXPECT_EQ(reported.size(), c.reported ? 1u : 0u);
        // Puts the engine at a level other than the expected one, 2 when Low (0) is expected and 0
        // otherwise, so that a match after AutoApply shows the level was really set.
        Engine::QualitySettings::SetQualityLevel(c.level == Level::Low ? 2 : 0);
        quality.AutoApply();
        EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), static_cast<int>(c.level));
    }
    // The reporter refers to the local `reported`, so it has to be removed before that vector goes
    // out of scope.
    Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
}

TEST_F(QualityManagerTest, AnUnknownStoredTypeIsResetAndAForcedTypeIsAppliedAndStored) {
    // No type has the number 5, so the manager falls back to Auto and writes Auto's own number,
    // -1, over it.
    Engine::PlayerPrefs::SetInt(QualityManager::SAVE_KEY, 5);
    QualityManager& quality = QualityManager::Instance();
    EXPECT_EQ(quality.CurrentQualityType, Type::Auto);
    // The default of 99 tells a stored -1 from a key that was merely deleted.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(QualityManager::SAVE_KEY, 99), -1);
    EXPECT_EQ(quality.currentAutoQualityLevel, Level::High) << "no configuration number";
    Engine::QualitySettings::SetQualityLevel(0);
    quality.AutoApply();
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);

    quality.SetGraphicsType(
        Type::ForceHigh); // already the automatic level: the engine is left alone
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(QualityManager::SAVE_KEY), 2);
    // Unlike ForceHigh above, this differs from the engine's current level and takes effect
    // without a call to AutoApply; returning to Auto brings back level 2.
    quality.SetGraphicsType(Type::ForceLow);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 0);
    quality.SetGraphicsType(Type::Auto);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    quality.SetGraphicsType(Type::ForceMedium);
    Pelk::Utility::SingletonRegistry::ResetAll(); // the next launch
    // After the reset only the stored preference carries the choice, so level 1 shows that it was
    // read back: the automatic level would have been 2.
    QualityManager::Instance().AutoApply();
    EXPECT_EQ(QualityManager::Instance().CurrentQualityType, Type::ForceMedium);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 1);
}

} // namespace
