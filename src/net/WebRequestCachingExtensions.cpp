/*
 * Forwards the cookie steps to CookieHelper and makes a request conditional on the tag its cache
 * handler holds.
 */
#include "src/net/WebRequestCachingExtensions.h"

#include <utility>

#include "src/net/CookieHelper.h"

namespace Pelk::Network {

void WebRequestCachingExtensions::CheckRequestForSetCookie(const Engine::WebRequest& www) {
    CookieHelper::CheckRequestForSetCookie(www);
}

void WebRequestCachingExtensions::UpdateSetCookie(Engine::WebRequest& www) {
    CookieHelper::UpdateSetCookieInRequest(www);
}

void WebRequestCachingExtensions::SetCacheable(
    Engine::WebRequest& www, std::shared_ptr<CustomCacheableDownloadHandler> handler) {
    if (!handler) return;
    if (std::optional<std::string> etag = handler->GetCacheEtag(); etag && !etag->empty())
        www.SetRequestHeader("If-None-Match", *etag);
    // The callback holds a share of the handler, so the handler outlives this call; the body is
    // handed over before the content is completed.
    www.OnCompleted([handler = std::move(handler)](Engine::WebRequest& done) {
        handler->ReceiveData(done.downloadText());
        handler->CompleteContent();
    });
}

} // namespace Pelk::Network
