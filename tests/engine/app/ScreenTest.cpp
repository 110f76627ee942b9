/*
 * Checks the values Screen and QualitySettings give by default and after being set. These settings
 * are static and no runtime is made here, so each test ends by putting back the size, time-out or
 * level that others may rely on.
 */
#include <gtest/gtest.h>

#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"

using namespace Engine;

namespace {

TEST(ScreenTest, SafeAreaIsTheWholeScreenUntilTheBackEndSetsOne) {
    Screen::SetSize(1080, 2400);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2400));
    Screen::SetSafeArea(Rect(0, 48, 1080, 2280));
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 48, 1080, 2280))
        << "a set area stays what the back end said";
    // Clearing the area makes it follow the size again: the height becomes the current 2340, not
    // the 2280 set before.
    Screen::SetSafeArea(std::nullopt);
    EXPECT_EQ(Screen::safeArea().height, 2340);
    Screen::SetSize(540, 960);
}

TEST(ScreenTest, SleepTimeoutStartsAtTheSystemSettingAndTakesTheConstants) {
    EXPECT_EQ(SleepTimeout::NeverSleep, -1);
    EXPECT_EQ(SleepTimeout::SystemSetting, -2);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
}

TEST(QualitySettingsTest, LevelIsAnIndexIntoTheNames) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // Pairs of level set and level read back. Out-of-range values are clamped to the three names:
    // 7 becomes 2 and -1 becomes 0.
    const std::pair<int, int> cases[] = {{1, 1}, {0, 0}, {7, 2}, {-1, 0}};
    for (auto [set, got] : cases) {
        QualitySettings::SetQualityLevel(set);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << set;
    }
    QualitySettings::SetQualityLevel(2);
}

} // namespace
