#pragma once
// TextRequest: a request whose result is the response body as text in its encoding
// (CacherSettings::DefaultEncoding when none is given). Main thread.
#include <optional>

#include "src/webcache/CacherSettings.h"
#include "src/webcache/Request.h"

namespace Brask::Tools::UWebCache {

class TextRequest : public Request {
public:
    explicit TextRequest(std::string url, std::optional<TextEncodingKind> encoding = std::nullopt,
                         std::any tag = {}, std::string method = "GET");

    Payload GetData(const Engine::WebRequest& request) override;
    TextEncodingKind Encoding() const { return _encodeing; }

private:
    TextEncodingKind _encodeing;
};

} // namespace Brask::Tools::UWebCache
