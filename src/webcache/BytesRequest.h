#pragma once
// BytesRequest: a request whose result is the response body as bytes. Main thread.
#include "src/webcache/Request.h"

namespace Brask::Tools::UWebCache {

class BytesRequest : public Request {
public:
    explicit BytesRequest(std::string url, std::any tag = {}, std::string method = "GET");

    Payload GetData(const Engine::WebRequest& request) override;
};

} // namespace Brask::Tools::UWebCache
