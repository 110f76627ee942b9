#pragma once
// Engine::WebRequest: one HTTP request (GET, POST or any method) sent through the engine's
// transfer service. Its reply is collected in memory or written to a file; its completion,
// progress and failure are delivered on the main thread in the frame's Network phase, never
// from inside the network library.
//
//   auto request = WebRequest::Get("https://api.example.org/common/prompt?x=1");
//   request->SetRequestHeader("Host", "api.example.org");
//   request->SetTimeout(5);
//   co_await request->SendAsync(token);   // WebRequestException on failure,
//                                         // OperationCanceledException when the token fires
//   int status = request->responseCode(); std::string body = request->downloadText();
//
// Transport: a URL without a scheme is sent over https. https always checks the certificate and
// the host name; plain http is refused unless the host (and the pinned address, if any) is a
// loopback address. A "file://" URL is read only by a request that names the folder it may read
// (SetFileRoot), and only when it is a regular file inside that folder: an address from elsewhere
// can never make a request read a device, a pipe or a file of the machine's.
//
// Threads and ownership: main thread only; a runtime must be current when Send is called.
// Requests are shared handles: the transfer service keeps one alive while it is in flight, so a
// caller may drop its handle. A request is sent once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Engine {

enum class WebRequestResult {
    InProgress,      // not sent yet, or in flight
    Success,         // a reply arrived with a status below 400
    ConnectionError, // no reply: refused, reset, time-out, TLS failure, aborted, refused transport
    ProtocolError,   // a reply arrived with a status of 400 or more
    DataProcessingError, // the reply could not be stored (file not writable, bad encoding)
};

// A header as sent or received; names keep their case, lookups ignore it.
using WebHeader = std::pair<std::string, std::string>;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr const char* kGet = "GET";
    static constexpr const char* kPost = "POST";

    static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url);
    // A POST of a raw body; contentType, when not empty, is sent as "Content-Type".
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // ----- before Send -----
    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }
    void SetUrl(std::string url) { url_ = std::move(url); }
    void SetMethod(std::string method) { method_ = std::move(method); }
    // Replaces a header of the same name (any case); an empty value removes it. "Host" replaces the
    // host the transport would send.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    const std::vector<WebHeader>& requestHeaders() const { return requestHeaders_; }
    // The raw request body, sent as it is.
    void SetUploadData(std::string body) { uploadData_ = std::move(body); }
    const std::string& uploadData() const { return uploadData_; }
    // Seconds for the whole transfer, connection included; 0 waits for ever.
    void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
    double timeout() const { return timeoutSeconds_; }
    // Ends the transfer as "Request timeout" once no byte has moved either way for this many
    // seconds (checked about once a second; the connection has the same span); 0: no such limit.
    // Unlike SetTimeout it lets a slow transfer run as long as it keeps moving.
    void SetStallTimeout(double seconds) { stallTimeoutSeconds_ = seconds; }
    double stallTimeout() const { return stallTimeoutSeconds_; }
    // Writes the reply body to this file instead of memory. The body goes to a temporary file
    // beside it and replaces the file only when the request succeeds; on abort or failure the
    // partial file is removed and an existing file is left as it was.
    void SetDownloadFile(std::filesystem::path file) { downloadFile_ = std::move(file); }
    const std::optional<std::filesystem::path>& downloadFile() const { return downloadFile_; }
    // The most reply body bytes this request takes, in memory or in its download file. A reply
    // announced larger fails before its body is read, one that grows past it fails once it does:
    // DataProcessingError "Reply body larger than N bytes", with the partial body dropped (memory
    // freed, partial file removed). Without a call the limit is kDefaultMaxBodyBytes for a body in
    // memory and kDefaultMaxFileBytes for a download file; callers set the one that fits the kind
    // of reply they expect.
    void SetMaxBodyBytes(std::uint64_t bytes) { maxBodyBytes_ = bytes; }
    std::uint64_t maxBodyBytes() const {
        return maxBodyBytes_.value_or(downloadFile_ ? kDefaultMaxFileBytes : kDefaultMaxBodyBytes);
    }
    static constexpr std::uint64_t kDefaultMaxBodyBytes = 16u << 20;  // 16 MiB
    static constexpr std::uint64_t kDefaultMaxFileBytes = 256u << 20; // 256 MiB
    // Connects to this address ("IP", "IP:PORT", "[IPv6]:PORT") instead of the URL's host, while
    // the URL's host name is still the one TLS checks and the "Host" header names.
    void SetConnectTo(std::string address) { connectTo_ = std::move(address); }
    const std::string& connectTo() const { return connectTo_; }
    // A PEM file of trusted roots used instead of the system's, for https to a private server; the
    // certificate and host-name checks stay on.
    void SetCaFile(std::string pemFile) { caFile_ = std::move(pemFile); }
    const std::string& caFile() const { return caFile_; }

    // The request goes out on a connection opened for it alone and closed after it. The transport
    // sends a request a second time, unasked, when a kept-alive connection it reused turns out to be
    // closed by the server after reading it; on a connection of its own a request goes out exactly
    // once. Costs a new connection (and TLS handshake) per request.
    void SetOwnConnection(bool own) { ownConnection_ = own; }
    // The folder a "file://" URL of this request may read from. Without one a "file://" URL is
    // refused; with one the URL must name a regular file inside it (symbolic links resolved), else
    // the request ends as a ConnectionError that says why.
    void SetFileRoot(std::filesystem::path folder) { fileRoot_ = std::move(folder); }
    const std::filesystem::path& fileRoot() const { return fileRoot_; }
    bool ownConnection() const { return ownConnection_; }

    // ----- sending -----
    // Starts the transfer: the request goes out at once, its completion runs in a later Network
    // phase, never inside Send. Calling it twice is a programming error (std::logic_error).
    void Send();
    // Sends and waits. Returns when the request succeeded; throws WebRequestException when it ended
    // in any other result; aborts the request and throws OperationCanceledException when the token
    // fires first.
    Task<void> SendAsync(CancellationToken token = {});
    // Stops the transfer: the request ends at once as a ConnectionError "Request aborted", its
    // partial download file is removed, and its completion runs in the next Network phase. Nothing
    // happens when it has already ended.
    void Abort();

    // Runs once, on the main thread, when the request ends (at the next Network phase if it already
    // has). Several may be added.
    void OnCompleted(std::function<void(WebRequest&)> completed);
    // Runs on the main thread in the Network phase whenever the transferred byte counts changed.
    void OnProgress(std::function<void(WebRequest&)> progress) { progress_ = std::move(progress); }

    // ----- state and reply -----
    bool isSent() const { return sent_; }
    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    bool isAborted() const { return aborted_; }
    WebRequestResult result() const { return result_; }
    // Empty on success; otherwise the failure in words ("Request timeout", "HTTP/1.1 500 ...").
    const std::string& error() const { return error_; }
    // The HTTP status of the last reply; 0 before one arrived.
    long responseCode() const { return responseCode_; }
    // The headers of the final reply, in their order.
    const std::vector<WebHeader>& responseHeaders() const { return responseHeaders_; }
    // The field's value; a field on several lines gives their values joined with ", ".
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    // The body collected in memory (empty for a file download).
    const std::string& downloadText() const { return downloadData_; }
    // Frees the body collected in memory once its reader has taken what it needs; downloadText()
    // is empty afterwards.
    void ReleaseDownloadText() { std::string().swap(downloadData_); }
    std::uint64_t downloadedBytes() const { return downloadedBytes_; }
    std::uint64_t uploadedBytes() const { return uploadedBytes_; }
    // 0..1; 0 while the length is unknown, 1 once done.
    double downloadProgress() const;
    double uploadProgress() const;

private:
    friend class WebRequestService;
    friend class WebTransfer;
    WebRequest(std::string method, std::string url);

    // Called by the service on the main thread.
    void Finish(WebRequestResult result, std::string error);
    void RunCompletions();
    void ReportProgress();

    std::string method_;
    std::string url_;
    std::vector<WebHeader> requestHeaders_;
    std::string uploadData_;
    double timeoutSeconds_ = 0;
    double stallTimeoutSeconds_ = 0;
    std::optional<std::filesystem::path> downloadFile_;
    std::optional<std::uint64_t> maxBodyBytes_;
    std::string connectTo_;
    std::string caFile_;
    bool ownConnection_ = false;
    std::filesystem::path fileRoot_;

    bool sent_ = false;
    bool aborted_ = false;
    bool completionsRun_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::vector<WebHeader> responseHeaders_;
    std::string downloadData_;
    std::uint64_t downloadedBytes_ = 0;
    std::uint64_t downloadTotal_ = 0;
    std::uint64_t uploadedBytes_ = 0;
    std::uint64_t uploadTotal_ = 0;
    std::uint64_t reportedDownload_ = 0;
    std::uint64_t reportedUpload_ = 0;

    std::vector<std::function<void(WebRequest&)>> completed_;
    std::function<void(WebRequest&)> progress_;
};

} // namespace Engine
