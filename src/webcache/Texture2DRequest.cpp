/*
 * Decodes a response body into a texture, sets its memory size and can show a thumbnail until the
 * main texture arrives. A thumbnail is a Texture2DRequest with its own URL and key, whose callback
 * reaches the main request through a weak handle. SetThumbnail keeps one for later Load calls to
 * start, while LoadThumbnail starts one at once without keeping it.
 */
#include "src/webcache/Texture2DRequest.h"

#include <bit>
#include <iostream>

#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"
#include "src/webcache/WebCacher.h"

namespace Brask::Tools::UWebCache {

namespace {

// 300 gives 512 and 256 stays 256; the 64-bit result keeps the later product of both sides from
// overflowing an int.
std::int64_t NextPowerOfTwo(int value) {
    return value <= 0 ? 0 : static_cast<std::int64_t>(std::bit_ceil(static_cast<unsigned>(value)));
}

// The result points into the entry's payload, so it is usable only while that entry lives.
const std::shared_ptr<Engine::Texture>* TextureOf(const std::shared_ptr<RequestData>& data) {
    if (!data) return nullptr;
    auto* texture = data->DataAs<std::shared_ptr<Engine::Texture>>();
    return texture && *texture ? texture : nullptr;
}

} // namespace

Texture2DRequest::Texture2DRequest(std::string url, bool readable, std::any tag, std::string method)
    : Request(std::move(url), typeid(std::shared_ptr<Engine::Texture>), std::move(tag),
              std::move(method)),
      _readable(readable) {}

Payload Texture2DRequest::GetData(const Engine::WebRequest& request) {
    if (request.result() != Engine::WebRequestResult::Success) return std::monostate{};
    const std::string& body = request.downloadText();
    auto texture =
        Engine::Texture::LoadFromBytes(std::vector<std::uint8_t>(body.begin(), body.end()), Key());
    // A null pointer would still count as the texture kind, so a body that cannot be decoded
    // returns the empty payload.
    if (!texture) return std::monostate{};
    return texture;
}

void Texture2DRequest::CalculateMemorySize() {
    const auto* texture = TextureOf(Data);
    // Without a texture MemorySize stays as it was. A 300 by 200 texture counts 256 * 512 * 4 =
    // 524288 bytes.
    if (!texture) return;
    // Engine textures are RGBA, four bytes a pixel.
    Data->MemorySize =
        NextPowerOfTwo((*texture)->height()) * NextPowerOfTwo((*texture)->width()) * 4;
}

Request& Texture2DRequest::Load(bool memoryCache, bool diskCache, std::int32_t timeout,
                                bool diskCacheAsResp) {
    if (_thumbRequest && !Loading()) {
        // Computed here because Key() is not updated until Request::Load below. An entry in
        // memory, even an expired one, keeps the thumbnail from starting.
        const std::string key = GetKey(GetFullUrl(Url(), Query()), Method(), KeyGeneratePatten());
        WebCacher* front = WebCacher::Instance();
        if (front && front->MemoryCacher() && !front->MemoryCacher()->HasKey(key))
            _thumbRequest->Load(memoryCache, diskCache, timeout, diskCacheAsResp);
    }
    return Request::Load(memoryCache, diskCache, timeout, diskCacheAsResp);
}

std::shared_ptr<Texture2DRequest> Texture2DRequest::MakeThumbnail(
    const std::string& url, std::string method, RequestThumbnailEventHanlder report) {
    auto thumbnail = std::make_shared<Texture2DRequest>(url, false, std::any{}, std::move(method));
    // The thumbnail must not keep the main request alive.
    std::weak_ptr<Request> weakMain = weak_from_this();
    thumbnail->SetCallback([weakMain, report = std::move(report)](
                               Request& thumb, bool, std::int64_t, const std::string&) {
        auto main = weakMain.lock();
        // A main request that holds Data, even from an earlier load, gets no thumbnail report.
        if (!main || main->Data || !report) return;
        if (const auto* texture = TextureOf(thumb.Data)) report(*main, *texture);
    });
    return thumbnail;
}

std::shared_ptr<Texture2DRequest> Texture2DRequest::SetThumbnail(
    const std::string& url, RequestThumbnailEventHanlder callback, std::string method) {
    // Stored before the URL test, so an empty URL replaces the callback yet keeps the earlier
    // thumbnail.
    _onloadThumbnail = std::move(callback);
    if (url.empty()) {
        std::cout << "invaild url:" << url << std::endl;
        return _thumbRequest;
    }
    // The captured this is alive whenever the lambda runs, because MakeThumbnail's callback has
    // locked the main request first.
    _thumbRequest = MakeThumbnail(url, std::move(method),
                                  [this](Request& main, const std::shared_ptr<Engine::Texture>& t) {
                                      if (_onloadThumbnail) _onloadThumbnail(main, t);
                                  });
    return _thumbRequest;
}

Texture2DRequest& Texture2DRequest::LoadThumbnail(const std::string& url,
                                                  RequestThumbnailEventHanlder callback,
                                                  std::string method) {
    if (url.empty()) {
        std::cout << "invaild url:" << url << std::endl;
        return *this;
    }
    MakeThumbnail(url, std::move(method), std::move(callback))->Load(true, true, 10, true);
    return *this;
}

} // namespace Brask::Tools::UWebCache
