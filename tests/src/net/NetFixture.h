#pragma once
// Shared set-up of the network tests: a fresh preference store in a temporary folder, fixed device
// and server clocks, and every piece of process state the URLs read (stored parameters, fallback
// list, identity, A/B values, app configuration), the server-time offset and the socket facade
// put back to a new process's state, so that each test also passes after any other in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/storage/PlayerPrefs.h"
#include "src/account/ABManager.h"
#include "src/account/AppConfigManager.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/DeviceInfoProvider.h"
#include "src/net/ErrorInfo.h"
#include "src/net/URLHelper.h"
#include "src/platform/CommonParamValues.h"
#include "tests/support/SocketFacadeState.h"

namespace NetTest {

// The keys of a query string, in order.
inline std::vector<std::string> QueryKeys(const Pelk::Global::QueryParams& params) {
    std::vector<std::string> keys;
    for (const auto& entry : params) keys.push_back(entry.first);
    return keys;
}

// A device bridge with fixed answers whose integrity-token function echoes its inputs, so a token
// exists exactly when the system asks for one.
class EchoDevice : public Pelk::Utility::DeviceInfoProvider {
public:
    std::string GetSystemLanguage() override { return "en-US"; }
    int32_t GetOSVersion() override { return 34; }
    std::string GetBuild() override { return "57"; }
    std::string GetNetworkOperatorName() override { return "Carrier One"; }
    std::string GetClipboardText() override { return {}; }
    std::string GetCPUInfo() override { return {}; }
    std::string PrtStr(uint32_t, const std::string& u, int32_t, int64_t t, int64_t) override {
        return u + ":" + std::to_string(t);
    }
    std::string DeviceModel() override { return "Desk Model"; }
    std::string OperatingSystem() override { return "Linux"; }
};

class NetTestBase : public testing::Test {
protected:
    static constexpr int64_t kClientMs = 1'700'000'000'123;
    static constexpr int64_t kServerMs = 1'700'000'005'456;

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-net-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        Engine::PlayerPrefs::Open(folder_);
        ResetProcessState();
        UseClocks(kClientMs, kServerMs);
        Pelk::Global::URLHelper::SetValueSource(std::make_shared<CommonParamValues>());
    }
    void TearDown() override {
        ResetProcessState();
        Pelk::Global::URLHelper::SetValueSource({});
        Pelk::Utility::BaseUtilities::SetSources({});
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    static void ResetProcessState() {
        Pelk::Global::URLHelper::ResetState();
        Pelk::Global::URLHelper::SetLanguageSource({});
        Pelk::Global::URLHelper::SetHosts({});
        Pelk::Global::UDIDManager::SetIds({}, {});
        Game::Manager::ABManager::ResetState();
        Pelk::Global::AppConfigManager::Instance().SetIPList({});
        Pelk::Global::TimeCorrectionManager::SetDelta(0);
        TestSupport::ForgetSocketFacade();
    }

    // Fixed clocks; the device id and the advertising-id consent follow the test's choices.
    void UseClocks(int64_t clientMs, int64_t serverMs, bool idfaAllowed = false) {
        Pelk::Utility::BaseUtilities::Sources sources;
        sources.clientMilliseconds = [clientMs] { return clientMs; };
        sources.serverMilliseconds = [serverMs] { return serverMs; };
        sources.deviceId = [] { return Pelk::Global::UDIDManager::UDID(); };
        sources.useIDFAAvailable = [idfaAllowed] { return idfaAllowed; };
        sources.device = std::make_shared<EchoDevice>();
        Pelk::Utility::BaseUtilities::SetSources(std::move(sources));
    }

    std::filesystem::path folder_;
};

} // namespace NetTest
