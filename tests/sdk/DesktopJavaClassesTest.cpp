/*
 * Tests the Java classes that the desktop build answers for itself. Calls go by class and method
 * name with loosely typed arguments, and As unwraps the result to the expected C++ type. The tests
 * cover the language list taken from the environment, the argument and API level checks of
 * vibration effects, and the files that record vibrations and review requests.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "engine/loop/Runtime.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/android/AndroidOsClasses.h"
#include "sdk/java/android/VibrationEffectObject.h"
#include "sdk/java/desktop/DesktopJavaClasses.h"
#include "sdk/java/desktop/DesktopUtils.h"

namespace {

using namespace Sdk::Java;

TEST(DesktopUtilsTest, PreferredLanguagesComeFromTheLocaleEnvironment) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* languages;
    };
    // LC_ALL and LC_MESSAGES each win over LANG. The encoding and the part after @ are cut off,
    // and the underscore becomes a hyphen. LANGUAGE entries come first and the locale follows:
    // fr_CA:fr:en under fr_FR gives fr-CA,fr,en,fr-FR. Without a real locale the answer is en-US.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8"}}, "pt-BR"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr_CA:fr:en"}}, "fr-CA,fr,en,fr-FR"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8@latin"}}, "zh-TW"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}},
         "en-US"}, // LANGUAGE counts only under a real locale
        {{}, "en-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages);
        // The lookup is passed in, so the environment of the machine that runs the test has no
        // influence. An unset variable is nullopt, not an empty text.
        DesktopUtils utils([&c](const char* name) -> std::optional<std::string> {
            auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(As<std::string>(utils.CallStatic("GetSystemPreferLanguage", {})), c.languages);
    }
}

TEST(DesktopUtilsTest, AnswersAsADesktopWithoutAPhoneSide) {
    DesktopUtils utils;
    EXPECT_EQ(As<int32_t>(utils.CallStatic("GetAndroidVersion", {})), 0);
    EXPECT_FALSE(As<bool>(utils.CallStatic("isRooted", {})));
    EXPECT_EQ(As<std::string>(utils.CallStatic("GetClipboardText", {})), "");
    // Compared with the class's own helper, because the text differs from machine to machine.
    EXPECT_EQ(As<std::string>(utils.CallStatic("GetCPUInfo", {})), DesktopUtils::CpuInfo());
    // A method that is not offered and a known method with the wrong number of arguments both end
    // in a JavaException, as a failed Java lookup would.
    EXPECT_THROW(utils.CallStatic("GetBatteryLevel", {}), JavaException);
    EXPECT_THROW(utils.CallStatic("isRooted", {int32_t{1}}), JavaException);
}

// Registers the same classes at several API levels and checks which effects can be made at each.
TEST(AndroidOsClassesTest, EffectsCheckTheirArgumentsAndExistFromTheirApiLevel) {
    JavaBridge bridge(nullptr);
    AndroidOsClasses::Register(bridge, 29);
    auto effects = bridge.FindClass(AndroidOsClasses::kVibrationEffect);
    struct Case {
        const char* method;
        JavaArgs args;
        bool accepted;
    };
    const std::vector<int64_t> timings{0, 50};
    // A one-shot needs a duration above 0 and an amplitude of 1 to 255, or -1 for the default. A
    // waveform needs as many amplitudes as timings, and a repeat index of -1 or one inside the
    // pattern: with two timings 1 is the last valid index and 2 is refused.
    const Case cases[] = {
        {"createOneShot", {int64_t{20}, int32_t{255}}, true},
        {"createOneShot", {int64_t{20}, int32_t{-1}}, true}, // DEFAULT_AMPLITUDE
        {"createOneShot", {int64_t{20}, int32_t{0}}, false},
        {"createOneShot", {int64_t{20}, int32_t{256}}, false},
        {"createOneShot", {int64_t{0}, int32_t{10}}, false},
        {"createWaveform", {timings, int32_t{-1}}, true},
        {"createWaveform", {timings, std::vector<int32_t>{0, 255}, int32_t{1}}, true},
        {"createWaveform", {timings, std::vector<int32_t>{10}, int32_t{-1}}, false},
        {"createWaveform", {timings, int32_t{2}}, false}, // repeat index out of the pattern
        {"createPredefined", {int32_t{5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.accepted) {
            // The cast proves that the call returned a real effect object and not just some other
            // Java object.
            EXPECT_NE(std::dynamic_pointer_cast<VibrationEffectObject>(
                          As<JavaObjectRef>(effects->CallStatic(c.method, c.args))),
                      nullptr);
        } else {
            EXPECT_THROW(effects->CallStatic(c.method, c.args), JavaException);
        }
    }
    // Below API 26 the class itself is absent, so finding it throws. At 26 it is found, but the
    // predefined effects arrive with 29, so only reading their constant throws.
    JavaBridge old(nullptr);
    AndroidOsClasses::Register(old, 25);
    EXPECT_EQ(As<int32_t>(old.FindClass(AndroidOsClasses::kBuildVersion)->GetStatic("SDK_INT")),
              25);
    EXPECT_THROW(old.FindClass(AndroidOsClasses::kVibrationEffect), JavaException);
    JavaBridge oreo(nullptr);
    AndroidOsClasses::Register(oreo, 26);
    EXPECT_THROW(oreo.FindClass(AndroidOsClasses::kVibrationEffect)->GetStatic("EFFECT_CLICK"),
                 JavaException);
}

// Walks the same path as an Android caller, from the player's activity to the vibrator service,
// and then reads back what the desktop classes wrote.
TEST(DesktopJavaClassesTest, VibrationsAndStoreReviewsAreWrittenToTheDataFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pomvex-sdk-java-" + std::to_string(getpid()));
    // Process ids come round again, and lines left in a folder of the same name would upset the
    // exact count below.
    std::filesystem::remove_all(folder);
    // Declared before the bridge, which works with this runtime's main thread, so that it is
    // destroyed after it.
    Engine::Runtime rt;
    JavaBridge bridge(MainThread::Of(rt));
    DesktopJavaClasses::Register(bridge, {.dataFolder = folder, .versionCode = 12});

    JavaObjectRef activity =
        As<JavaObjectRef>(bridge.FindClass(JavaBridge::kPlayerClass)->GetStatic("currentActivity"));
    JavaObjectRef packages = As<JavaObjectRef>(activity->Call("getPackageManager", {}));
    JavaObjectRef info = As<JavaObjectRef>(
        packages->Call("getPackageInfo", {activity->Call("getPackageName", {}), int32_t{0}}));
    EXPECT_EQ(As<int32_t>(info->Get("versionCode")), 12);
    JavaObjectRef vibrator =
        As<JavaObjectRef>(activity->Call("getSystemService", {std::string("vibrator")}));
    // The literal types matter: int64_t stands for a Java long and int32_t for a Java int, and the
    // method is matched by them.
    JavaValue effect = bridge.FindClass(AndroidOsClasses::kVibrationEffect)
                           ->CallStatic("createOneShot", {int64_t{20}, int32_t{255}});
    vibrator->Call("vibrate", {effect});
    vibrator->Call("cancel", {});
    bridge.FindClass("com.pelk.mox.toolbox.googleplay.review.GoogleStoreReviewHelper")
        ->CallStatic("RequestStoreReview", {});

    std::vector<Engine::Json> lines;
    std::ifstream in(folder / DesktopJavaClasses::kVibrationFile);
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    // Stops the test here if a line is missing, since the checks below index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "one_shot");
    EXPECT_EQ(lines[0]["milliseconds"], 20);
    EXPECT_EQ(lines[0]["amplitude"], 255);
    // Only the type is checked, because the value depends on the clock.
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_EQ(lines[1]["kind"], "cancel");
    std::ifstream reviews(folder / DesktopJavaClasses::kStoreReviewFile);
    std::string review;
    ASSERT_TRUE(std::getline(reviews, review));
    EXPECT_EQ(Engine::Json::parse(review)["request"], "store_review");
    std::filesystem::remove_all(folder);
}

} // namespace
