#include "src/webcache/TextRequest.h"

#include "engine/net/WebRequest.h"

namespace Brask::Tools::UWebCache {

TextRequest::TextRequest(std::string url, std::optional<TextEncodingKind> encoding, std::any tag,
                         std::string method)
    : Request(std::move(url), typeid(std::string), std::move(tag), std::move(method)),
      _encodeing(encoding.value_or(CacherSettings::DefaultEncoding)) {}

Payload TextRequest::GetData(const Engine::WebRequest& request) {
    // UTF-8 is the only encoding: the body's bytes are the text.
    return std::string(request.downloadText());
}

} // namespace Brask::Tools::UWebCache
