/*
 * Collects a download in memory and settles it against a pair of cache files, one for the tag and
 * one for the data. A caller can read the stored tag first, feeds chunks in through ReceiveData,
 * marks the end with CompleteContent and then takes the result from GetData. The reply's status is
 * looked at only on that first GetData, which also does the file reading or writing.
 */
#include "src/net/CustomCacheableDownloadHandler.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/app/Application.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::Network {

namespace fs = std::filesystem;

namespace {

bool IsPlainFileName(const std::string& key) {
    return key != "." && key.find('/') == std::string::npos &&
           key.find('\\') == std::string::npos && key.find("..") == std::string::npos &&
           key.find('\0') == std::string::npos;
}

// An unreadable file gives no value, while an empty file gives an empty string.
std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // One check after the write also covers a failed open, because writing to a failed stream
    // leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + file.filename().string());
}

} // namespace

CustomCacheableDownloadHandler::CustomCacheableDownloadHandler(
    std::shared_ptr<Engine::WebRequest> request, std::string key,
    std::vector<std::uint8_t> preallocateBuffer)
    : www(std::move(request)), cacheKey(std::move(key)) {
    // The checks read cacheKey because key has already been moved from. The empty case needs its
    // own test, as IsPlainFileName accepts an empty string.
    if (cacheKey.empty()) throw std::invalid_argument("cacheKey must not null");
    if (!IsPlainFileName(cacheKey))
        throw std::invalid_argument("cacheKey must be a plain file name");
    stream.reserve(preallocateBuffer.size());
}

fs::path CustomCacheableDownloadHandler::CacheDirectory() {
    return fs::path(Engine::Application::temporaryCachePath()) / kCacheFolder;
}

fs::path CustomCacheableDownloadHandler::EtagFile() const {
    return CacheDirectory() / (cacheKey + kEtagSufix);
}

fs::path CustomCacheableDownloadHandler::DataFile() const {
    return CacheDirectory() / (cacheKey + kDataSufix);
}

std::optional<std::string> CustomCacheableDownloadHandler::GetCacheEtag() const {
    try {
        // A tag without its data must not be offered: a 304 reply to it would leave GetData with
        // nothing to read.
        if (!fs::exists(EtagFile()) || !fs::exists(DataFile())) return std::nullopt;
        return ReadAll(EtagFile());
    } catch (...) {
        return std::nullopt;
    }
}

void CustomCacheableDownloadHandler::ReceiveData(const std::string& chunk) { stream += chunk; }

const std::string& CustomCacheableDownloadHandler::GetData() {
    if (!isFinish)
        throw std::logic_error("Downloading is not completed. " + (www ? www->url() : ""));
    if (taken) return data;
    taken = true;
    // Without a request the status is 0, so the received bytes are returned and nothing is stored.
    const long status = www ? www->responseCode() : 0;
    if (status == 304) {
        data = ReadAll(DataFile()).value_or(std::string());
    } else {
        data = std::move(stream);
        // Other statuses, such as 404, still hand their body to the caller but leave the cache
        // files as they were.
        if (status == 200) SaveCache(www->GetResponseHeader("Etag").value_or(""), data);
    }
    stream = std::string();
    return data;
}

void CustomCacheableDownloadHandler::SaveCache(const std::string& etag, const std::string& bytes) {
    try {
        fs::create_directories(CacheDirectory());
        WriteAll(EtagFile(), etag);
        WriteAll(DataFile(), bytes);
    } catch (...) {
        // A failed store is reported but not thrown on, so GetData still returns the downloaded
        // bytes.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

void CustomCacheableDownloadHandler::TryCleanCache() {
    try {
        // Removing a file that does not exist is not an error, so this can be called when nothing
        // is cached.
        fs::remove(EtagFile());
        fs::remove(DataFile());
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace Pelk::Network
