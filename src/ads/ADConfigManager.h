#pragma once
// ADConfigManager: owns the ad configuration of the run. At its creation it takes the copy an earlier
// launch stored (encrypted) or, when there is none or it does not read, the built-in default, and
// keeps that one for the whole run. At start-up it asks the game server for the current configuration
// over the socket and stores the reply for the next launch; a failed fetch is retried in the
// background (at most 100 passes, 10 s of game time apart). Main thread only.
#include <string>

#include "engine/async/Task.h"
#include "src/ads/ADConfig.h"
#include "src/foundation/Singleton.h"

namespace Pelk::Ads {

class ADConfigManager : public Pelk::Utility::Singleton<ADConfigManager> {
public:
    struct Keys {
        // Encrypted store: the stored configuration as JSON text.
        static constexpr const char* AD_CONFIG_KEY = "Lumbrin.AD.Config.Prefs";
        // Plain store: 1 once any launch has fetched the configuration; never reset.
        static constexpr const char* HAS_FETCHED_KEY =
            "RJ.StorageKeys.PaymentsManager.HAS_FETCHED_KEY";
    };
    static constexpr int kAutoLoadRounds = 100;
    static constexpr double kAutoLoadWaitSeconds = 10;

    ADConfig config;
    bool hasFetched = false;

    // The start-up step: the first launch waits for one fetch attempt; later launches fetch in the
    // background.
    Engine::Task<void> DidFinishLaunch();
    // One fetch; never fails to its caller. A failure starts the retry loop when asked.
    Engine::Task<void> FetchAsync(bool needAutoRetry);
    Engine::Task<void> AutoLoad();
    // Stores a configuration for the next launch; one with neither a manual nor a passive part is not
    // stored.
    void UpdateConfig(const ADConfig* config);
    bool HasFetchedBefore() const;
    static std::string GetDefaultADConfig();

private:
    friend class Pelk::Utility::Singleton<ADConfigManager>;
    ADConfigManager();
    static ADConfig ReadDefault();
};

} // namespace Pelk::Ads
