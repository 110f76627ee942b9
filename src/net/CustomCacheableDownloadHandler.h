#pragma once
// Pelk::Network::CustomCacheableDownloadHandler: a download handler with an ETag file cache. The
// reply's bytes are collected as they arrive; GetData then gives, the first time, the cached copy
// for a 304 reply or the received bytes for a 200 reply (stored with the reply's "Etag"), and the
// same data on later calls. Files live under "WebCache/" of the temporary cache folder: the key
// plus "_ne" holds the tag, plus "_nd" the data. A key is one plain file name: a key with "/",
// "\" or "..", or one that is "." , is refused, so no key reaches outside that folder.
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace Pelk::Network {

class CustomCacheableDownloadHandler {
public:
    static constexpr const char* kEtagSufix = "_ne";
    static constexpr const char* kDataSufix = "_nd";
    static constexpr const char* kCacheFolder = "WebCache";

    // Throws std::invalid_argument "cacheKey must not null" for an empty key, and for a key that
    // is not a plain file name. preallocateBuffer's length sizes the first reservation.
    CustomCacheableDownloadHandler(std::shared_ptr<Engine::WebRequest> www, std::string cacheKey,
                                   std::vector<std::uint8_t> preallocateBuffer);

    // The stored tag, only when both files exist; none on any fault.
    std::optional<std::string> GetCacheEtag() const;
    void ReceiveData(const std::string& chunk);
    void CompleteContent() { isFinish = true; }
    bool IsFinish() const { return isFinish; }
    // Throws std::logic_error "Downloading is not completed. <url>" while unfinished.
    const std::string& GetData();
    // Deletes both files.
    void TryCleanCache();

    // The folder of the cache files: "WebCache" in the engine's temporary cache folder.
    static std::filesystem::path CacheDirectory();

private:
    std::filesystem::path EtagFile() const;
    std::filesystem::path DataFile() const;
    void SaveCache(const std::string& etag, const std::string& data);

    std::shared_ptr<Engine::WebRequest> www;
    std::string cacheKey;
    std::string stream;
    bool isFinish = false;
    bool taken = false;
    std::string data;
};

} // namespace Pelk::Network
