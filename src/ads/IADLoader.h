#pragma once
// IADLoader: a loader of one full-screen ad unit: shows its ad, and tells whether one is loaded.
#include <functional>

namespace Pelk::Ads {

class IADLoader {
public:
    virtual ~IADLoader() = default;
    virtual void Show(std::function<void(bool)> closeHandler) = 0;
    virtual bool IsReady() = 0;
};

} // namespace Pelk::Ads
