#pragma once
// Engine::WebTransfer: the libcurl side of one request in flight, private to the transfer
// service. It builds the easy handle from the request, collects the reply into the request (or
// its temporary download file) from inside libcurl's callbacks, and turns libcurl's outcome into
// the request's result. Main thread only; owned by WebRequestService.
#include <chrono>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class WebRequest;

class WebTransfer {
public:
    explicit WebTransfer(std::shared_ptr<WebRequest> request);
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Builds the handle. Returns false, with the request already ended, when it cannot be sent
    // (a malformed URL, a refused transport, a download file that cannot be opened).
    bool Prepare();
    // Ends the request from libcurl's outcome; a file download is committed or removed.
    void Complete(CURLcode code);
    // Ends the request as aborted and removes the partial file.
    void Cancel();
    // Drops a partial download without ending the request (the runtime is going away).
    void Discard();

    CURL* easy() const { return easy_; }
    const std::shared_ptr<WebRequest>& request() const { return request_; }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);
    bool CheckTransport(const std::string& url, std::string& refusal) const;
    bool CheckFile(const std::string& path, std::string& refusal) const;
    void CloseFile();

    std::shared_ptr<WebRequest> request_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    std::string effectiveUrl_;
    std::string statusLine_;
    std::FILE* file_ = nullptr;
    std::filesystem::path partialFile_;
    bool fileFailed_ = false;
    bool bodyTooLarge_ = false; // the body grew past the request's limit
    // Bytes moved so far in both directions and when they last changed, for the stall limit.
    curl_off_t movedBytes_ = 0;
    std::chrono::steady_clock::time_point lastMoved_;
    bool stalled_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace Engine
