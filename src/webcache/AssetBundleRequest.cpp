/*
 * Declares the bundle type as its result to the base request and opens the bundle from the
 * response body.
 */
#include "src/webcache/AssetBundleRequest.h"

#include "engine/assets/AssetBundle.h"
#include "engine/net/WebRequest.h"

namespace Brask::Tools::UWebCache {

AssetBundleRequest::AssetBundleRequest(std::string url, std::any tag, std::string method)
    : Request(std::move(url), typeid(std::shared_ptr<Engine::AssetBundle>), std::move(tag),
              std::move(method)) {}

Payload AssetBundleRequest::GetData(const Engine::WebRequest& request) {
    const std::string& body = request.downloadText();
    // The Engine qualifier matters, as this namespace has an AssetBundle class of its own. A null
    // bundle becomes the empty payload.
    auto bundle =
        Engine::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(body.begin(), body.end()));
    if (!bundle) return std::monostate{};
    return bundle;
}

} // namespace Brask::Tools::UWebCache
