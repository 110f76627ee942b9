/*
 * Carries one HTTP, HTTPS or file request through libcurl and turns what comes back into the
 * request's final result. Prepare refuses bad addresses and transports first, then builds the easy
 * handle and opens any download file. While the transfer runs, libcurl calls the static callbacks
 * with this object as their context; they fill the request and leave flags that say why they
 * stopped it. Complete reads those flags before libcurl's own code, commits or removes the file,
 * and finishes the request last. The handle keeps pointers into this object and the request, so
 * both must outlive the transfer.
 */
#include "engine/net/WebTransfer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "engine/core/Strings.h"
#include "engine/net/HostAddress.h"
#include "engine/net/WebRequest.h"

namespace Engine {

namespace {

struct HostAndPort {
    std::string host; // IPv6 in brackets
    // When empty, the connect-to entry leaves the URL's own port in force.
    std::string port; // may be empty
};

// "IP", "IP:PORT", "[IPv6]:PORT" or a bare IPv6; nullopt when the host is not an IP literal or
// the port is not a number from 1 to 65535.
std::optional<HostAndPort> ParseAddress(const std::string& address) {
    HostAndPort out;
    if (address.empty()) return std::nullopt;
    if (address.front() == '[') {
        size_t close = address.find(']');
        if (close == std::string::npos) return std::nullopt;
        // The closing bracket stays in the host, so "[::1]:8080" gives "[::1]" and "8080".
        // Anything other than a colon after the bracket is refused.
        out.host = address.substr(0, close + 1);
        std::string rest = address.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            out.port = rest.substr(1);
        }
    } else if (std::count(address.begin(), address.end(), ':') == 1) {
        size_t colon = address.find(':');
        out.host = address.substr(0, colon);
        out.port = address.substr(colon + 1);
    } else if (address.find(':') != std::string::npos) {
        // Two or more colons without brackets are read as one IPv6 address, never as address and
        // port: "::1:8080" becomes "[::1:8080]" with no port. A port on IPv6 needs the brackets.
        out.host = "[" + address + "]";
    } else {
        out.host = address;
    }
    if (!IsIpLiteral(out.host)) return std::nullopt;
    if (!out.port.empty()) {
        // At most five digits reach std::stoi, so it can neither throw nor overflow; "99999"
        // passes here and fails the range check below.
        if (out.port.size() > 5 || !std::all_of(out.port.begin(), out.port.end(),
                                                [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        int port = std::stoi(out.port);
        if (port < 1 || port > 65535) return std::nullopt;
    }
    return out;
}

// The request's URL as sent: one without a scheme goes over https.
std::string EffectiveUrl(const std::string& url) {
    if (url.find("://") == std::string::npos) return "https://" + url;
    return url;
}

// The failure in words, for the request's error text.
std::string DescribeFailure(CURLcode code, const char* detail) {
    // The codes listed get a fixed text and ignore the detail; the rest use libcurl's own words.
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_GOT_NOTHING:
            return "Received no data in response";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return "Unable to complete SSL connection";
        default:
            break;
    }
    // libcurl does not fill its error buffer for every failure, so an empty detail falls back to
    // the generic text for the code.
    std::string text = detail && *detail ? detail : curl_easy_strerror(code);
    return text;
}

// Whether path lies inside folder, both already canonical.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components, not characters: for folder "/data/a", the file "/data/a/x"
    // is inside, while "/data/ab/x" differs at the second name. The folder itself is not inside,
    // because at least one component must follow it.
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

} // namespace

WebTransfer::WebTransfer(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

// The handle goes before the two lists, since libcurl refers to them without copying. Each step
// accepts a transfer that Prepare refused early, where the pointers are still null. A download not
// yet committed is removed here too.
WebTransfer::~WebTransfer() {
    CloseFile();
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
    curl_slist_free_all(connectTo_);
}

// Both paths are resolved on disk before they are compared, so ".." and symbolic links count by
// where they lead, and a file that does not exist is refused. An empty root means that file URLs
// are off.
bool WebTransfer::CheckFile(const std::string& path, std::string& refusal) const {
    const std::filesystem::path& root = request_->fileRoot();
    if (root.empty()) {
        refusal = "file URLs are not open to this request";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(root, ec);
    // When the root itself cannot be resolved, its error is kept and the file is not looked up;
    // one test then covers both.
    const std::filesystem::path file = ec ? std::filesystem::path() : std::filesystem::canonical(path, ec);
    if (ec) {
        refusal = "Couldn't open file " + path;
        return false;
    }
    if (!IsInside(file, folder)) {
        refusal = "file URL outside the request's folder: " + path;
        return false;
    }
    // Being inside the folder is not enough: directories, pipes and devices are refused as well.
    if (!std::filesystem::is_regular_file(file, ec)) {
        refusal = "file URL names no regular file: " + path;
        return false;
    }
    return true;
}

// Decides by scheme whether the first URL may be sent: https passes, file goes to CheckFile, and
// http needs a loopback destination. The refusal text is set whenever the result is false.
bool WebTransfer::CheckTransport(const std::string& url, std::string& refusal) const {
    CURLU* parsed = curl_url();
    std::string scheme, host, path;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (ok) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) scheme = Strings::Lower(part);
        curl_free(part);
        // Cleared after each free, so a lookup that fails without writing it cannot lead to a
        // second free of the same string.
        part = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) host = part;
        curl_free(part);
        part = nullptr;
        // Decoded, so that CheckFile judges the name on disk: "a%20b" is looked up as "a b".
        if (curl_url_get(parsed, CURLUPART_PATH, &part, CURLU_URLDECODE) == CURLUE_OK) path = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    if (!ok) {
        refusal = "Malformed URL";
        return false;
    }
    if (scheme == "https") return true;
    if (scheme == "file") return CheckFile(path, refusal);
    if (scheme != "http") {
        refusal = "Unsupported protocol";
        return false;
    }
    // Plain http carries everything in the clear: only for this machine.
    bool loopback = IsLoopbackHost(host);
    if (loopback && !request_->connectTo().empty()) {
        auto pinned = ParseAddress(request_->connectTo());
        loopback = pinned && IsLoopbackHost(pinned->host);
    }
    if (!loopback)
        refusal = "Insecure connection not allowed: http only reaches loopback addresses";
    return loopback;
}

// All refusals finish the request before returning false, so the caller must not finish it again.
// The address and transport checks run before a handle exists.
bool WebTransfer::Prepare() {
    WebRequest& request = *request_;
    effectiveUrl_ = EffectiveUrl(request.url());
    // This check is what lets the later parse of the same address be used without testing it.
    if (!request.connectTo().empty() && !ParseAddress(request.connectTo())) {
        request.Finish(WebRequestResult::ConnectionError, "Invalid connect-to address");
        return false;
    }
    std::string refusal;
    if (!CheckTransport(effectiveUrl_, refusal)) {
        request.Finish(WebRequestResult::ConnectionError, refusal);
        return false;
    }
    easy_ = curl_easy_init();
    if (!easy_) {
        request.Finish(WebRequestResult::ConnectionError, "Out of memory");
        return false;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, effectiveUrl_.c_str());
    // Leads from the bare handle back to this transfer.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for its time-outs, which do not mix with a program that
    // runs several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR,
                     request.fileRoot().empty() ? "http,https" : "http,https,file");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 8L);
    // A redirect target does not pass through CheckTransport, so only https is accepted there; a
    // reply can lead neither to a file nor to plain http, even when the first URL was loopback
    // http.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile().empty()) {
        curl_easy_setopt(easy_, CURLOPT_CAINFO, request.caFile().c_str());
        // Switches off the default certificate directory, so its authorities do not count beside
        // the given file.
        curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    }
    // One option avoids taking a pooled connection, the other avoids leaving this one in the pool;
    // a connection of its own needs both.
    if (request.ownConnection()) {
        curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    }
    // Rounded up because libcurl reads 0 as no limit: 0.0004 s is 0.4 ms, which a plain cast would
    // turn into 0 and ceil turns into 1.
    if (request.timeout() > 0)
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::ceil(request.timeout() * 1000.0)));
    // A stall is watched by the progress callback (the transport's own low-speed check averages
    // over several seconds); the connection has the same span.
    if (request.stallTimeout() > 0)
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::ceil(request.stallTimeout() * 1000.0)));
    // The stall span starts here; otherwise the first progress call would measure from the clock's
    // epoch.
    lastMoved_ = std::chrono::steady_clock::now();

    const std::string& method = request.method();
    const std::string& body = request.uploadData();
    // A GET with a body falls through to the last branch, where it is set up as a POST and renamed
    // by the custom method.
    if (method == WebRequest::kGet && body.empty()) {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Also tells libcurl not to wait for a reply body. Upload data on a HEAD request is not
        // sent.
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
        // The explicit size lets a body contain zero bytes. libcurl does not copy the data, so the
        // request's upload data must stay unchanged until the transfer ends.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
        if (method != WebRequest::kPost)
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    for (const WebHeader& h : request.requestHeaders())
        headers_ = curl_slist_append(headers_, (h.first + ": " + h.second).c_str());
    // No "Expect: 100-continue" round trip, and no form content type the caller did not ask for.
    headers_ = curl_slist_append(headers_, "Expect:");
    // A name with a colon and no value tells libcurl to leave out the header it would add itself.
    if (!request.GetRequestHeader("Content-Type"))
        headers_ = curl_slist_append(headers_, "Content-Type:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);

    if (!request.connectTo().empty()) {
        auto pinned = ParseAddress(request.connectTo());
        // Any host and port of the URL go to the pinned address; TLS still checks the URL's host.
        std::string entry = "::" + pinned->host + ":" + pinned->port;
        connectTo_ = curl_slist_append(connectTo_, entry.c_str());
        curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);
    }

    // A reply that announces a longer body fails before the body is read; OnBody stops the rest.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(
                         request.maxBodyBytes(), std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);

    if (request.downloadFile()) {
        // The body is collected beside the target, "a.bin" in "a.bin.download", so the target is
        // untouched until Complete renames the finished file over it.
        partialFile_ = *request.downloadFile();
        partialFile_ += ".download";
        file_ = std::fopen(partialFile_.c_str(), "wb");
        if (!file_) {
            // Cleared so that CloseFile does not remove a file this transfer never opened.
            partialFile_.clear();
            request.Finish(WebRequestResult::DataProcessingError, "Cannot open the download file");
            return false;
        }
    }
    return true;
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<WebTransfer*>(self);
    size_t bytes = size * count;
    WebRequest& request = *transfer->request_;
    // Compares with the room left rather than adding, so unsigned values cannot wrap. With a limit
    // of 100 and 90 bytes stored, a block of 10 fits and one of 16 is refused whole.
    if (bytes > request.maxBodyBytes() - std::min(request.downloadedBytes_, request.maxBodyBytes())) {
        transfer->bodyTooLarge_ = true;
        return 0; // libcurl stops with a write error
    }
    if (transfer->file_) {
        if (std::fwrite(data, 1, bytes, transfer->file_) != bytes) {
            transfer->fileFailed_ = true;
            return 0; // libcurl stops with a write error
        }
    } else {
        request.downloadData_.append(data, bytes);
    }
    request.downloadedBytes_ += bytes;
    return bytes;
}

// Called once per header line, which is not null-terminated. Returning anything but the full byte
// count would end the transfer.
size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<WebTransfer*>(self);
    size_t bytes = size * count;
    std::string_view line(data, bytes);
    WebRequest& request = *transfer->request_;
    if (line.substr(0, 5) == "HTTP/") {
        // A new reply begins (after a redirect or an interim reply): only the last one counts.
        request.responseHeaders_.clear();
        transfer->statusLine_ = Strings::Trim(line);
        return bytes;
    }
    // Splits at the first colon only, so a value such as a URL keeps its own. The blank line that
    // ends the headers has no colon and is skipped.
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        request.responseHeaders_.emplace_back(Strings::Trim(line.substr(0, colon)),
                                              Strings::Trim(line.substr(colon + 1)));
    return bytes;
}

int WebTransfer::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                            curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* transfer = static_cast<WebTransfer*>(self);
    WebRequest& request = *transfer->request_;
    // 0 stands for a size that is not known, such as a reply that announces no length.
    request.downloadTotal_ = downloadTotal > 0 ? static_cast<std::uint64_t>(downloadTotal) : 0;
    request.uploadTotal_ = uploadTotal > 0 ? static_cast<std::uint64_t>(uploadTotal) : 0;
    request.uploadedBytes_ = uploaded > 0 ? static_cast<std::uint64_t>(uploaded) : 0;
    // The transport calls this at least once a second, moving or not: a span without a byte in
    // either direction longer than the stall limit ends the transfer.
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t moved = downloaded + uploaded;
    // Tests for change, not growth, so a sum that falls because the counters start again also
    // counts as movement.
    if (moved != transfer->movedBytes_) {
        transfer->movedBytes_ = moved;
        transfer->lastMoved_ = now;
    } else if (request.stallTimeout() > 0 &&
               std::chrono::duration<double>(now - transfer->lastMoved_).count() >
                   request.stallTimeout()) {
        // Returning nonzero makes libcurl report an abort by callback; the flag lets Complete
        // report it as a time-out instead.
        transfer->stalled_ = true;
        return 1;
    }
    return 0;
}

// May be called repeatedly. A partialFile_ that is not empty marks a download not yet committed,
// and it is closed before it is removed.
void WebTransfer::CloseFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!partialFile_.empty()) {
        std::error_code ec;
        std::filesystem::remove(partialFile_, ec);
        partialFile_.clear();
    }
}

// The order of the tests matters: the callbacks' own flags explain an abort or write error better
// than libcurl's code does. The HTTP status counts only when the transfer itself succeeded.
void WebTransfer::Complete(CURLcode code) {
    WebRequest& request = *request_;
    long status = 0;
    // Stays 0 when no reply arrived.
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    request.responseCode_ = status;

    WebRequestResult result = WebRequestResult::Success;
    std::string error;
    if (stalled_) {
        result = WebRequestResult::ConnectionError;
        error = DescribeFailure(CURLE_OPERATION_TIMEDOUT, "");
    } else if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        result = WebRequestResult::DataProcessingError;
        error = "Reply body larger than " + std::to_string(request.maxBodyBytes()) + " bytes";
        request.ReleaseDownloadText();
    } else if (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING || fileFailed_) {
        result = WebRequestResult::DataProcessingError;
        error =
            fileFailed_ ? "Cannot write the download file" : DescribeFailure(code, errorBuffer_);
    } else if (code != CURLE_OK) {
        result = WebRequestResult::ConnectionError;
        error = DescribeFailure(code, errorBuffer_);
    } else if (status >= 400) {
        result = WebRequestResult::ProtocolError;
        error = statusLine_.empty() ? "HTTP error " + std::to_string(status) : statusLine_;
    }

    if (file_) {
        // Buffered bytes may fail to reach the disk only now, so the flush decides whether the
        // file may take its final name.
        bool flushed = std::fflush(file_) == 0;
        std::fclose(file_);
        file_ = nullptr;
        if (result == WebRequestResult::Success) {
            std::error_code ec;
            if (flushed) std::filesystem::rename(partialFile_, *request.downloadFile(), ec);
            if (!flushed || ec) {
                result = WebRequestResult::DataProcessingError;
                error = "Cannot write the download file";
            } else {
                partialFile_.clear(); // committed: nothing to remove
            }
        }
    }
    // Removes the partial file after any failure, a failed rename included; after a commit it
    // finds nothing to do. It runs before Finish, so the files are settled when the request ends.
    CloseFile();
    request.Finish(result, std::move(error));
}

void WebTransfer::Cancel() {
    CloseFile();
    // Set before Finish, so the request is already marked as aborted when it ends.
    request_->aborted_ = true;
    request_->Finish(WebRequestResult::ConnectionError, "Request aborted");
}

// The curl handle and its lists stay until the destructor.
void WebTransfer::Discard() { CloseFile(); }

} // namespace Engine
