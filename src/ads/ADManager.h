#pragma once
// ADManager: the process-long owner of the ad loaders. Its start waits for the ad configuration's
// start-up step, takes the configuration, starts the mediation SDK and loads the ad counters; once the
// SDK has started it builds one loader per verified configuration entry. Its show picks the first
// ready loader of a placement; with none ready it completes with false at once. It also drives the
// banner loaders. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "src/ads/ADConfig.h"
#include "src/ads/ADPlacement.h"
#include "src/ads/BaseADLoader.h"
#include "src/ads/BaseBannerLoader.h"
#include "src/foundation/Singleton.h"

namespace Pelk::Ads {

class ADManager : public Pelk::Utility::Singleton<ADManager> {
public:
    std::vector<std::unique_ptr<BaseADLoader>> manualADLoaders;
    std::vector<std::unique_ptr<BaseADLoader>> passiveADLoaders;
    std::vector<std::unique_ptr<BaseBannerLoader>> bannerLoaders;
    std::optional<ADConfig> config;
    std::function<void(bool)> OnBgmNeedPause;
    std::optional<bool> hasUserConsent;
    bool initFinish = false;
    bool isADShowing = false;
    float bannerAvailableTime = 0;

    // The start; later calls while it runs or after it succeeded share its task, so a retried
    // start-up chain neither fetches nor subscribes twice.
    Engine::Task<void> Initialize(bool InitBanner);
    void ConfigUpdated();
    void GenerateManualADLoaders();
    void GeneratePassiveADLoaders();
    void GenerateBannerLoaders();

    void TryShow(ADPlacement adPlacement, std::function<void(bool)> closeHandler,
                 std::function<void()> displayCallback,
                 std::function<void()> manualNotReadyCallback);
    bool IsReady(ADPlacement adPlacement);

    bool TryShowBanner();
    void HideBanner();
    void DestroyBanner();
    bool IsBannerShowing();
    bool IsBannerReady();
    float BannerAvailableTime() const { return bannerAvailableTime; }
    void SetBannerAvailableTime(float ts) { bannerAvailableTime = ts; }
    bool IsAdShowing() const { return isADShowing; }
    void SetHasUserConsent(bool consent);

    // The ad log: the server-log event "ad_" + eventName.
    static void SendLog(const std::string& eventName, const std::string& label);
    static void SendLog(const std::string& eventName, const std::string& label,
                        const std::optional<std::string>& platform,
                        const std::optional<std::string>& mediation,
                        const std::optional<std::string>& ilrd);

private:
    friend class Pelk::Utility::Singleton<ADManager>;
    ADManager() = default;
    ~ADManager() override;

    Engine::Task<void> InitializeOnce(bool InitBanner);
    void OnSdkStarted(bool InitBanner);
    void GenerateLoaders(const std::optional<ADConfigItem>& part, ADPlacement placement,
                         std::vector<std::unique_ptr<BaseADLoader>>& into);
    std::vector<std::unique_ptr<BaseADLoader>>& LoadersOf(ADPlacement placement) {
        return placement == ADPlacement::Passive ? passiveADLoaders : manualADLoaders;
    }

    std::optional<Engine::Task<void>> initializing;
    std::function<void()> unsubscribeStart;
};

} // namespace Pelk::Ads
