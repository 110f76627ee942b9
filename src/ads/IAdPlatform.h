#pragma once
// IAdPlatform: an ad platform that starts once and says whether it has started.

namespace Pelk::Ads {

class IAdPlatform {
public:
    virtual ~IAdPlatform() = default;
    virtual bool IsInitialized() const = 0;
    virtual void SetDebugMode(bool debug) = 0;
};

} // namespace Pelk::Ads
