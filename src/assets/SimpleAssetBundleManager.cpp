/*
 * Downloads files into one cache folder, verifies them, opens them as bundles and deletes the
 * oldest when there are too many. A file's path is both its place on disk and its key in the lock
 * table, so methods that work on the same file must build the same string. SimpleDownload derives
 * that path and awaits Download, which takes the lock if it is free, fetches, checks and releases.
 * TryClean picks a limit from the configuration, and KeepNewest then removes files by access time,
 * passing over locked ones.
 */
#include "src/assets/SimpleAssetBundleManager.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/assets/FileAccessTime.h"
#include "engine/net/WebRequest.h"
#include "src/assets/AssetCacheConfig.h"
#include "src/foundation/LogHelper.h"
#include "src/foundation/MD5Exception.h"
#include "src/foundation/MD5Helper.h"
#include "src/net/NetworkHelper.h"
#include "src/platform/Tracker.h"

namespace Pelk::AssetBundles {

namespace {

namespace fs = std::filesystem;
using Module::Common::Utility::MD5Exception;
using Module::Common::Utility::MD5Helper;
using Utility::LogHelper;

bool IsHttpOrHttps(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    // Schemes compare without regard to case, so "HTTPS" passes. The unsigned char parameter
    // matters: std::tolower is undefined for negative char values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

} // namespace

std::string SimpleAssetBundleManager::DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH() {
    return Engine::Application::persistentDataPath() + "/asset";
}

std::string SimpleAssetBundleManager::GetAssetFilePath(const std::string& url) {
    return GetAssetFilePath(url, DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH());
}

std::string SimpleAssetBundleManager::GetAssetFilePath(const std::string& url,
                                                       const std::string& path) {
    return path + "/" + MD5Helper::GetMD5Hash(std::string_view(url));
}

bool SimpleAssetBundleManager::IsAssetExists(const std::string& path) {
    // With an error code the test does not throw: a path that cannot be examined counts as absent,
    // and so does a directory.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool SimpleAssetBundleManager::IsAssetOK(const std::string& path, const std::string& validMD5) {
    if (!IsAssetExists(path)) return false;
    Engine::FileAccessTime::Touch(path);
    return MD5Helper::GetMD5HashFromFile(path) == validMD5;
}

void SimpleAssetBundleManager::TryDeleteDownloadAsset(const std::string& url) {
    if (url.empty()) return;
    try {
        TryDeleteDownloadAssetWithPath(GetAssetFilePath(url));
    } catch (...) {
        Global::ExceptionHelper::Handle(std::current_exception());
    }
}

// A missing file is not an error, but a failed removal throws; TryDeleteDownloadAsset reports
// that, while Download treats it as a failed download.
void SimpleAssetBundleManager::TryDeleteDownloadAssetWithPath(const std::string& filepath) {
    if (IsAssetExists(filepath)) fs::remove(filepath);
}

bool SimpleAssetBundleManager::IsFileLocked(const std::string& path) {
    std::lock_guard lock(fileDictLock);
    auto it = FileLockDict.find(path);
    return it != FileLockDict.end() && it->second;
}

void SimpleAssetBundleManager::LockFile(const std::string& path) {
    LogHelper::Log("SimpleAssetBundleManager >> LockFile : " + path);
    std::lock_guard lock(fileDictLock);
    FileLockDict[path] = true;
}

// The table keeps neither an owner nor a count, so a single call frees the path whoever locked it.
// Only the holder may call this.
void SimpleAssetBundleManager::UnLockFile(const std::string& path) {
    LogHelper::Log("SimpleAssetBundleManager >> UnLockFile : " + path);
    std::lock_guard lock(fileDictLock);
    FileLockDict.erase(path);
}

bool SimpleAssetBundleManager::TryLockFile(const std::string& path) {
    std::lock_guard lock(fileDictLock);
    // Tests and inserts in one step under the mutex. An absent path is added as locked; an
    // existing true entry means another holder, and a false one is taken over.
    auto [it, added] = FileLockDict.try_emplace(path, true);
    if (!added && it->second) return false;
    it->second = true;
    LogHelper::Log("SimpleAssetBundleManager >> LockFile : " + path);
    return true;
}

bool SimpleAssetBundleManager::TestAndLock(const std::string& path) {
    std::lock_guard sync(SyncLock);
    return TryLockFile(path);
}

// Finishing does not give the caller the lock: another waiter may take the path first, so callers
// must go back to TestAndLock.
Engine::Task<void> SimpleAssetBundleManager::WaitFileUnlock(std::string path) {
    // A named predicate: temporaries inside a co_await expression are not safe with every compiler.
    std::function<bool()> unlocked = [path] { return !IsFileLocked(path); };
    co_await Engine::WaitUntil(unlocked);
}

// Parameters are taken by value because the coroutine suspends and the caller's strings may be
// gone when it resumes. An error in the transfer or the checks is reported and then rethrown, so a
// caller that retries produces one report per failed attempt.
Engine::Task<void> SimpleAssetBundleManager::Download(std::string url, std::string filePath,
                                                      int timeout, bool verifyMD5,
                                                      std::optional<std::string> validMD5,
                                                      Progress progress,
                                                      Engine::CancellationToken cancelToken) {
    LogHelper::Log("SimpleAssetBundleManager >> Download Start : " + filePath);
    // A lock the caller already holds stays in place; one taken here is released here.
    const bool lockedHere = TryLockFile(filePath);
    // The error is kept rather than thrown on at once, so that success and failure pass through
    // the same unlock below.
    std::exception_ptr failure;
    try {
        if (!IsHttpOrHttps(url))
            throw std::invalid_argument("only http and https URLs are downloaded: " + url);
        std::error_code ec;
        fs::create_directories(DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH(), ec);
        // Removing the old copy first keeps the existence test after the transfer from accepting a
        // stale file.
        TryDeleteDownloadAssetWithPath(filePath);

        auto request = Network::NetworkHelper::CreateEngineGetRequest(url);
        request->SetTimeout(timeout);
        request->SetDownloadFile(filePath);
        if (progress)
            request->OnProgress([progress](Engine::WebRequest& r) {
                progress(static_cast<float>(r.downloadProgress()));
            });
        co_await request->SendAsync(cancelToken);
        if (progress) progress(1.0f);

        if (!IsAssetExists(filePath)) throw std::runtime_error("DownloadHandlerFile not Done");
        if (verifyMD5 && MD5Helper::GetMD5HashFromFile(filePath) != validMD5.value_or("")) {
            // A wrong file never stays where the next caller would open it unchecked.
            TryDeleteDownloadAssetWithPath(filePath);
            Tracker::SendStr("data", "error", "md5", Tracker::ExtraValue(url));
            throw MD5Exception("data md5 is not valid", url);
        }
        LogHelper::Log("SimpleAssetBundleManager >> Download Success : " + filePath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (lockedHere) UnLockFile(filePath);
    if (failure) {
        LogHelper::Log("SimpleAssetBundleManager >> Download Fail : " + filePath);
        Global::ExceptionHelper::Handle(failure);
        std::rethrow_exception(failure);
    }
}

Engine::Task<std::string> SimpleAssetBundleManager::SimpleDownload(
    std::string url, std::optional<std::string> fileName, std::optional<std::string> validMD5,
    Progress progress, int timeout, Engine::CancellationToken cancelToken) {
    // Without a file name this leads to the same path as GetAssetFilePath(url). A caller that
    // locked that path therefore keeps its lock through Download, which finds it taken.
    const std::string name = fileName.value_or(MD5Helper::GetMD5Hash(std::string_view(url)));
    const bool verify = validMD5.has_value();
    std::string filePath = DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH() + "/" + name;
    co_await Download(url, filePath, timeout, verify, validMD5, progress, cancelToken);
    co_return name;
}

SimpleAssetBundleManager::BundlePtr SimpleAssetBundleManager::LoadBundle(
    const std::optional<std::string>& filePath) {
    if (!filePath) return nullptr;
    BundlePtr bundle = Engine::AssetBundle::LoadFromFile(*filePath);
    // Stamped only after opening, so a file that fails to open does not look recently used to the
    // cleaning.
    if (bundle) Engine::FileAccessTime::Touch(*filePath);
    return bundle;
}

void SimpleAssetBundleManager::UnLoadBundle(const BundlePtr& bundle) {
    if (bundle) bundle->Unload(false);
}

void SimpleAssetBundleManager::UnLoadCurrentBundle() {
    // The name goes together with the bundle: if it stayed, GetObjectByName would take the file as
    // still open and return null rather than load it again.
    CurrenFileName.clear();
    if (CurrentBundle) CurrentBundle->Unload(false);
    CurrentBundle.reset();
}

// With 5 files and keep 3, indexes 4 and 3 are deleted. A locked file among them is skipped and no
// newer one goes in its place, so more than keep files can remain.
void SimpleAssetBundleManager::KeepNewest(std::size_t keep) {
    // The paths in use when the cleaning starts are left alone. The snapshot is taken under
    // SyncLock, then fileDictLock, as everywhere.
    std::set<std::string> locked;
    {
        std::lock_guard sync(SyncLock);
        std::lock_guard table(fileDictLock);
        for (const auto& [path, isLocked] : FileLockDict)
            if (isLocked) locked.insert(fs::path(path).lexically_normal().string());
    }
    using Entry = std::pair<Engine::FileAccessTime::Clock::time_point, fs::path>;
    std::vector<Entry> files;
    for (const auto& item :
         fs::directory_iterator(DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH())) {
        if (!item.is_regular_file()) continue;
        auto when = Engine::FileAccessTime::Get(item.path());
        // A file without a readable access time gets the clock's epoch, sorts as the oldest and is
        // among the first to go.
        files.emplace_back(when.value_or(Engine::FileAccessTime::Clock::time_point{}), item.path());
    }
    std::sort(files.begin(), files.end(),
              [](const Entry& a, const Entry& b) { return a.first > b.first; });
    // A locked file is in use, and so is its partial download beside it ("<file>.download").
    auto inUse = [&locked](const fs::path& file) {
        const std::string name = file.lexically_normal().string();
        for (const std::string& path : locked)
            if (name == path || name.rfind(path + ".", 0) == 0) return true;
        return false;
    };
    // Oldest first.
    for (std::size_t i = files.size(); i-- > keep;)
        if (!inUse(files[i].second)) fs::remove(files[i].second);
}

namespace {

// A missing folder counts as 0, which makes both checks return before KeepNewest iterates over it,
// where it would throw. Subfolders are not counted, matching what KeepNewest lists.
std::size_t FileCount(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    std::size_t count = 0;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file()) ++count;
    return count;
}

} // namespace

void SimpleAssetBundleManager::CleanIfFreeLessThanCheck(int32_t saveMinNum) {
    if (saveMinNum < 0) return;
    if (FileCount(DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH()) <=
        static_cast<std::size_t>(saveMinNum))
        return;
    KeepNewest(static_cast<std::size_t>(saveMinNum));
}

void SimpleAssetBundleManager::CleanIfFreeMoreThanCheck(int32_t savedMaxNum, int32_t onceCleanNum) {
    if (savedMaxNum < 0) return;
    if (FileCount(DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH()) <=
        static_cast<std::size_t>(savedMaxNum))
        return;
    // Cleaning goes below the limit, so the next few downloads do not trigger it again: 100 and 30
    // leave 70. At least one file stays: 10 and 20 give -10, raised to 1. The 64-bit subtraction
    // cannot overflow.
    const std::int64_t keep =
        std::max<std::int64_t>(1, std::int64_t{savedMaxNum} - std::int64_t{onceCleanNum});
    KeepNewest(static_cast<std::size_t>(keep));
}

void SimpleAssetBundleManager::TryClean(int32_t freeDiskSpace, int32_t checkSpace,
                                        int32_t savedMaxNum, int32_t saveMinNum,
                                        int32_t onceCleanNum) {
    try {
        const bool bySpace = AssetCacheConfig::IsCleanAssetCacheWithSpace();
        const bool byCount = AssetCacheConfig::IsCleanAssetCacheWithFileCount();
        if (bySpace && !byCount) {
            if (freeDiskSpace < checkSpace) CleanIfFreeLessThanCheck(saveMinNum);
        } else if (byCount && !bySpace) {
            CleanIfFreeMoreThanCheck(savedMaxNum, onceCleanNum);
        } else if (bySpace && byCount) {
            // With both switches on, one of the two checks runs: free space 500 against 200
            // applies the file count limit, while 200 against 200 applies saveMinNum. With the
            // space switch alone, equal values clean nothing.
            if (checkSpace < freeDiskSpace)
                CleanIfFreeMoreThanCheck(savedMaxNum, onceCleanNum);
            else
                CleanIfFreeLessThanCheck(saveMinNum);
        }
    } catch (...) {
        Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace Pelk::AssetBundles
