#pragma once
// Engine::WebRequestException: a web request that ended in anything but success, as
// WebRequest::SendAsync raises it. It carries a copy of what the request knew when it ended, so the
// error can outlive the request. The error funnel of the system recognises this type as a failed
// web request, an outcome rather than a fault. Any thread may read it.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace Engine {

class WebRequestException : public std::runtime_error {
public:
    explicit WebRequestException(const WebRequest& request)
        : std::runtime_error(request.error().empty() ? "web request failed" : request.error()),
          result_(request.result()),
          responseCode_(request.responseCode()),
          url_(request.url()),
          error_(request.error()),
          responseHeaders_(request.responseHeaders()),
          text_(request.downloadText()),
          aborted_(request.isAborted()) {}

    WebRequestResult result() const { return result_; }
    long responseCode() const { return responseCode_; }
    const std::string& url() const { return url_; }
    const std::string& error() const { return error_; }
    const std::vector<WebHeader>& responseHeaders() const { return responseHeaders_; }
    // The reply body collected in memory, if any (an error page, say).
    const std::string& text() const { return text_; }
    bool isAborted() const { return aborted_; }

private:
    WebRequestResult result_;
    long responseCode_;
    std::string url_;
    std::string error_;
    std::vector<WebHeader> responseHeaders_;
    std::string text_;
    bool aborted_;
};

} // namespace Engine
