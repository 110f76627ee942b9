#pragma once
// AssetBundleRequest: a request whose result is an asset bundle opened from the response body. The
// body is kept as the response's raw bytes like any other kind, so bundles are delivered to every
// waiter and stored on disk. Main thread.
#include "src/webcache/Request.h"

namespace Brask::Tools::UWebCache {

class AssetBundleRequest : public Request {
public:
    explicit AssetBundleRequest(std::string url, std::any tag = {}, std::string method = "GET");

    // Nothing when the body is no bundle.
    Payload GetData(const Engine::WebRequest& request) override;
};

} // namespace Brask::Tools::UWebCache
