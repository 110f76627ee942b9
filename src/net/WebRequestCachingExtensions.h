#pragma once
// Pelk::Network::WebRequestCachingExtensions: the cookie and ETag helpers on a request. SetCacheable
// asks the server for the cached copy's tag ("If-None-Match") and hands the reply to the handler
// when the request ends. Main thread only.
#include <memory>

#include "engine/net/WebRequest.h"
#include "src/net/CustomCacheableDownloadHandler.h"

namespace Pelk::Network {

class WebRequestCachingExtensions {
public:
    static void CheckRequestForSetCookie(const Engine::WebRequest& www);
    static void UpdateSetCookie(Engine::WebRequest& www);
    static void SetCacheable(Engine::WebRequest& www,
                             std::shared_ptr<CustomCacheableDownloadHandler> handler);
};

} // namespace Pelk::Network
