#pragma once
// Texture2DRequest: a request whose result is a texture decoded from the response body. It counts
// for the memory tier as its power-of-two-padded RGBA size. A thumbnail (a second, smaller
// texture request) may be loaded first and reported while the main texture has not arrived.
// Main thread.
#include <functional>
#include <memory>
#include <string>

#include "src/webcache/Request.h"

namespace Engine {
class Texture;
}

namespace Brask::Tools::UWebCache {

class Texture2DRequest : public Request {
public:
    using RequestThumbnailEventHanlder =
        std::function<void(Request& request, const std::shared_ptr<Engine::Texture>& texture)>;

    // `readable` switches a texture's pixels off for reads; engine textures always keep them for
    // hit tests, so the flag is kept but changes nothing.
    explicit Texture2DRequest(std::string url, bool readable = false, std::any tag = {},
                              std::string method = "GET");

    // The texture when the transfer succeeded and the body decodes as an image, else nothing.
    Payload GetData(const Engine::WebRequest& request) override;
    void CalculateMemorySize() override;
    // Loads the thumbnail first (same flags) when one is set and the memory tier does not hold
    // this load's key, then this request.
    Request& Load(bool memoryCache = true, bool diskCache = true, std::int32_t timeout = 10,
                  bool diskCacheAsResp = true) override;

    // Sets the thumbnail loaded before this request; its texture goes to `callback` when it
    // arrives before this request's result. An empty URL logs "invaild url:" and keeps the
    // thumbnail as it was. Returns the thumbnail request.
    std::shared_ptr<Texture2DRequest> SetThumbnail(const std::string& url,
                                                   RequestThumbnailEventHanlder callback,
                                                   std::string method = "GET");
    // Loads a thumbnail at once, reporting to `callback` under the same condition.
    Texture2DRequest& LoadThumbnail(const std::string& url, RequestThumbnailEventHanlder callback,
                                    std::string method = "GET");

    bool Readable() const { return _readable; }
    const std::shared_ptr<Texture2DRequest>& ThumbRequest() const { return _thumbRequest; }

private:
    std::shared_ptr<Texture2DRequest> MakeThumbnail(const std::string& url, std::string method,
                                                    RequestThumbnailEventHanlder report);

    bool _readable;
    std::shared_ptr<Texture2DRequest> _thumbRequest;
    RequestThumbnailEventHanlder _onloadThumbnail;
};

} // namespace Brask::Tools::UWebCache
