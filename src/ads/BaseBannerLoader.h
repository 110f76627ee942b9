#pragma once
// BaseBannerLoader: a loader of one banner ad unit, and whether its banner shows. Main thread only.
#include <string>

namespace Pelk::Ads {

class BaseBannerLoader {
public:
    virtual ~BaseBannerLoader() = default;

    virtual std::string BannerAdUnitId() const { return bannerAdUnitId; }
    virtual void SetBannerAdUnitId(const std::string& id) { bannerAdUnitId = id; }
    virtual bool IsReady() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void AntiRegistered() = 0;

    // False when it already shows or is not ready; else shows it.
    bool Show();
    void Hide();
    void Destroy();

    bool IsShowing = false;

private:
    std::string bannerAdUnitId;
};

} // namespace Pelk::Ads
