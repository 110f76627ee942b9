/*
 * SetUp builds the runtime first, then the clocks that read it, then the peer whose factory
 * supplies the facade's transports; TearDown forgets the facade while the runtime still stands.
 * Tests move time with Run or RunUntil in frames of 1/50 s, and DeviceMs turns that time into the
 * milliseconds which the clock sources and the peer's timestamps share. The dialog callbacks just
 * count, so tests check the counters.
 */
#pragma once
// Socket tests on the manual clock: a runtime whose device and server clocks follow its frames,
// an in-process peer, and a fresh socket facade.
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Random.h"
#include "engine/loop/Runtime.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UserManager.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "tests/src/net/NetFixture.h"
#include "tests/src/net/SocketPeer.h"

namespace NetTest {

class SocketTestBase : public NetTestBase {
protected:
    static constexpr int64_t kDeviceStartMs = 1'700'000'000'000;

    void SetUp() override {
        NetTestBase::SetUp();
        runtime_ = std::make_unique<Engine::Runtime>();
        Pelk::Utility::BaseUtilities::Sources sources;
        sources.clientMilliseconds = [this] { return DeviceMs(); };
        sources.serverMilliseconds = [this] { return DeviceMs(); };
        sources.device = std::make_shared<EchoDevice>();
        Pelk::Utility::BaseUtilities::SetSources(std::move(sources));
        Engine::Random::InitState(7);
        peer_ = std::make_shared<SocketPeer>();
        peer_->serverTime = [this] { return DeviceMs() + serverOffsetMs_; };
        GlobalWebSocketHelper::ForgetConnection();
        GlobalWebSocketHelper::SetTransportFactory(peer_->Factory());
        GlobalWebSocketHelper::SetEnableReconnectDialog(true);
        GlobalWebSocketHelper::SetReplyTimeoutSeconds(30);
        GlobalWebSocketHelper::SetNetErrorDialog(
            [this](bool manual) { (manual ? manualDialogs_ : waitingDialogs_)++; },
            [this] { ++dismissals_; });
        Pelk::Global::TimeCorrectionManager::SetDelta(0);
        Pelk::Global::UserManager::ForgetWealth();
    }
    void TearDown() override {
        TestSupport::ForgetSocketFacade();
        runtime_.reset();
        NetTestBase::TearDown();
    }

    // The added 0.5 rounds to the nearest millisecond: a clock at 0.0599999 s gives 60.4999, cut
    // to 60, where plain truncation would give 59.
    int64_t DeviceMs() const {
        return kDeviceStartMs + static_cast<int64_t>(runtime_->clock().Now() * 1000.0 + 0.5);
    }
    void Run(double seconds) { runtime_->RunFor(seconds, 1.0 / 50.0); }
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        return runtime_->RunUntil(done, seconds, 1.0 / 50.0);
    }
    // Connects the facade and waits until the connection stands.
    void Connect() {
        // Connecting needs frames to go on, so the task is let go and RunUntil steps them; a
        // failed assertion leaves only this function, not the calling test.
        GlobalWebSocketHelper::ConnectAsync(true).Forget();
        ASSERT_TRUE(RunUntil([] {
            return GlobalWebSocketHelper::Connection()->CurState() ==
                   Game::WebSocket::GenericWebSocket::State::Connected;
        }));
    }
    Game::WebSocket::GenericWebSocket& Socket() { return *GlobalWebSocketHelper::Connection(); }

    std::unique_ptr<Engine::Runtime> runtime_;
    std::shared_ptr<SocketPeer> peer_;
    // Added to the device time at each reading of the peer's clock, so a test may change it
    // midway; 7000 puts the peer 7 s ahead.
    int64_t serverOffsetMs_ = 0;
    int waitingDialogs_ = 0;
    int manualDialogs_ = 0;
    int dismissals_ = 0;
};

} // namespace NetTest
