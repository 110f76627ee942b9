/*
 * Hands the response body over as plain bytes, with no decoding.
 */
#include "src/webcache/BytesRequest.h"

#include "engine/net/WebRequest.h"

namespace Brask::Tools::UWebCache {

BytesRequest::BytesRequest(std::string url, std::any tag, std::string method)
    : Request(std::move(url), typeid(ByteArray), std::move(tag), std::move(method)) {}

Payload BytesRequest::GetData(const Engine::WebRequest& request) {
    const std::string& body = request.downloadText();
    // Zero bytes are kept, and an empty body gives an empty array, not the empty payload.
    return ByteArray(body.begin(), body.end());
}

} // namespace Brask::Tools::UWebCache
