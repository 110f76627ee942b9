#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "src/foundation/BlockingQueue.h"
#include "src/foundation/DesktopDeviceInfoProvider.h"

namespace {

using Pelk::Utility::DesktopDeviceInfoProvider;

TEST(DesktopDeviceInfoTest, PreferredLanguagesComeFromTheLocaleEnvironment) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* languages;
    };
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
        DesktopDeviceInfoProvider device("1", [&c](const char* name) -> std::optional<std::string> {
            auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(device.GetSystemLanguage(), c.languages);
    }
}

TEST(DesktopDeviceInfoTest, AnswersTheFixedValuesOfADeviceWithoutAPhoneSide) {
    DesktopDeviceInfoProvider device("42");
    EXPECT_EQ(device.GetBuild(), "42");
    EXPECT_EQ(device.GetOSVersion(), 0);
    EXPECT_EQ(device.GetNetworkOperatorName(), "");
    EXPECT_EQ(device.PrtStr(1, "id", 2, 3, 4), "");
    EXPECT_EQ(device.OperatingSystem().rfind("Linux ", 0), 0u) << device.OperatingSystem();
    EXPECT_FALSE(device.DeviceModel().empty());
}

TEST(BlockingQueueTest, DequeueWaitsForAProducerAndWaitsAgainAfterClear) {
    Pelk::Utility::BlockingQueue<std::unique_ptr<int>> queue;
    queue.Enqueue(nullptr); // ignored
    EXPECT_EQ(queue.Count(), 0);
    std::atomic<int> got{0};
    std::thread consumer([&] {
        got = *queue.Dequeue();
        got = got + *queue.Dequeue() * 10;
    });
    queue.Enqueue(std::make_unique<int>(1));
    queue.Enqueue(std::make_unique<int>(2));
    consumer.join();
    EXPECT_EQ(got, 21);

    queue.Enqueue(std::make_unique<int>(3));
    queue.Clear();
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        got = *queue.Dequeue();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done); // cleared: nothing to take
    queue.Enqueue(std::make_unique<int>(4));
    waiter.join();
    EXPECT_EQ(got, 4);
}

} // namespace
