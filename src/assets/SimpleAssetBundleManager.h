#pragma once
// Pelk::AssetBundles::SimpleAssetBundleManager: the URL-keyed asset-bundle cache. Bundles are kept
// as files named by the MD5 of their URL in <persistent data>/asset, checked by MD5, downloaded
// with up to four attempts when missing or damaged, and opened to take one named asset.
//
// The table of files in use keeps callers of one file apart: a caller takes the file's lock by a
// test-and-lock under SyncLock, repeated after every wait until it holds the lock itself, and then
// checks the file again; a download inside leaves the lock its caller holds in place; the cleaning
// skips the files locked when it runs. Lock order: SyncLock, then fileDictLock, never the reverse.
// A file the cache opens or validates has its access time stamped, so "least recently accessed"
// holds on mounts that do not update it. Only http and https URLs are fetched.
//
// Main thread (tasks resume on the player loop); the locks make the table safe from any thread.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/async/Async.h"
#include "src/account/RemoteLocationModel.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::AssetBundles {

class SimpleAssetBundleManager {
public:
    using RemoteLocationModel = Game::Models::RemoteLocationModel;
    using BundlePtr = std::shared_ptr<Engine::AssetBundle>;
    using Progress = std::function<void(float)>;

    static inline std::mutex SyncLock;
    static inline std::map<std::string, bool> FileLockDict;
    static inline std::mutex fileDictLock;
    static inline BundlePtr CurrentBundle;
    static inline std::string CurrenFileName;

    static constexpr int kDownloadAttempts = 4;
    // The time-out of each download attempt of GetSthByAssetBundle, over the whole transfer.
    static inline int getTimeoutSeconds = 15;

    // The cache folder: the persistent data folder + "/asset".
    static std::string DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH();

    static void PrepareAsync() {}

    // Makes sure a valid copy of the bundle is on disk, hands the asset of type T named
    // assetNameKey to succeedAction and unloads the bundle. Progress: 0.1, 0.2, 0.2 + 0.7 x the
    // download's progress, 0.9, 1.0. Fails with "SkinSO AssetResource is null" for a missing URL or
    // MD5, and with the last error after four failed downloads; a bundle that does not open or
    // lacks the asset is reported and the task completes.
    template <class T> static Engine::Task<void> GetSthByAssetBundle(
        std::optional<RemoteLocationModel> assetBundle, std::string assetNameKey,
        std::function<void(std::shared_ptr<T>)> succeedAction, Progress progress = {});

    static Engine::Task<void> Download(std::string url, std::string filePath, int timeout = 0,
                                       bool verifyMD5 = false,
                                       std::optional<std::string> validMD5 = std::nullopt,
                                       Progress progress = {},
                                       Engine::CancellationToken cancelToken = {});

    static std::string GetAssetFilePath(const std::string& url);
    static std::string GetAssetFilePath(const std::string& url, const std::string& path);
    static bool IsAssetExists(const std::string& path);
    // Also stamps the file's access time when it exists.
    static bool IsAssetOK(const std::string& path, const std::string& validMD5);
    static void TryDeleteDownloadAsset(const std::string& url);
    static void TryDeleteDownloadAssetWithPath(const std::string& filepath);

    // The cleaning, under the configuration's switches; errors are reported and swallowed.
    static void TryClean(int32_t freeDiskSpace, int32_t checkSpace, int32_t savedMaxNum,
                         int32_t saveMinNum, int32_t onceCleanNum);
    static void CleanIfFreeLessThanCheck(int32_t saveMinNum);
    static void CleanIfFreeMoreThanCheck(int32_t savedMaxNum, int32_t onceCleanNum);

    // Opens a bundle file (stamping its access time); none for no path or a file that does not open.
    static BundlePtr LoadBundle(const std::optional<std::string>& filePath);
    static void UnLoadBundle(const BundlePtr& bundle);

    template <class T> static std::shared_ptr<T> LoadAssetFromBundle(const std::string& assetName,
                                                                     const BundlePtr& bundle) {
        if (!bundle || assetName.empty()) return nullptr;
        return bundle->LoadAsset<T>(assetName);
    }
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::optional<std::string>& filePath,
                                        const std::string& assetName) {
        if (!filePath) return nullptr;
        BundlePtr bundle = LoadBundle(filePath);
        if (!bundle) return nullptr;
        auto asset = LoadAssetFromBundle<T>(assetName, bundle);
        UnLoadBundle(bundle);
        return asset;
    }
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::vector<std::string>& filePaths,
                                        const std::string& assetName) {
        for (const std::string& path : filePaths)
            if (IsAssetExists(path)) return LoadAsset<T>(path, assetName);
        return nullptr;
    }
    template <class T> static std::shared_ptr<T> SimpleLoadAsset(const std::string& fileName,
                                                                 const std::string& assetName) {
        try {
            return LoadAsset<T>(DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH() + "/" + fileName,
                                assetName);
        } catch (...) {
            Global::ExceptionHelper::Handle(std::current_exception(),
                                            Global::ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
            return nullptr;
        }
    }
    // Keeps one bundle open between calls: a new file name unloads the current bundle first.
    template <class T> static std::shared_ptr<T> GetObjectByName(const std::string& fileName,
                                                                 const std::string& assetName) {
        try {
            if (fileName != CurrenFileName) {
                UnLoadCurrentBundle();
                const std::string path =
                    DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH() + "/" + fileName;
                if (IsAssetExists(path)) {
                    CurrentBundle = LoadBundle(path);
                    if (CurrentBundle) CurrenFileName = fileName;
                }
            }
            return CurrentBundle ? LoadAssetFromBundle<T>(assetName, CurrentBundle) : nullptr;
        } catch (...) {
            Global::ExceptionHelper::Handle(std::current_exception(),
                                            Global::ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
            return nullptr;
        }
    }
    static void UnLoadCurrentBundle();

    static bool IsFileLocked(const std::string& path);
    static void LockFile(const std::string& path);
    static void UnLockFile(const std::string& path);
    // Finishes once the path is unlocked, tested once per frame.
    static Engine::Task<void> WaitFileUnlock(std::string path);

private:
    static Engine::Task<std::string> SimpleDownload(std::string url,
                                                    std::optional<std::string> fileName,
                                                    std::optional<std::string> validMD5,
                                                    Progress progress, int timeout,
                                                    Engine::CancellationToken cancelToken);
    // Locks the path when nobody holds it; false (and nothing changed) when it is locked.
    static bool TryLockFile(const std::string& path);
    // Under SyncLock: takes the path's lock when free. True when this caller now holds it.
    static bool TestAndLock(const std::string& path);
    // The files to keep and delete, newest first by access time; locked paths are never deleted.
    static void KeepNewest(std::size_t keep);
    static void Report(const Progress& progress, float value) {
        if (progress) progress(value);
    }
    // Step 7: opens the bundle and hands over the asset; errors go to the funnel.
    template <class T>
    static void HandOver(const std::string& path, const std::string& assetNameKey,
                         const std::function<void(std::shared_ptr<T>)>& succeedAction);
};

template <class T> void SimpleAssetBundleManager::HandOver(
    const std::string& path, const std::string& assetNameKey,
    const std::function<void(std::shared_ptr<T>)>& succeedAction) {
    BundlePtr bundle;
    try {
        bundle = LoadBundle(path);
        if (!bundle) throw std::runtime_error("SkinSO AssetBundle is null");
        std::shared_ptr<T> asset = LoadAssetFromBundle<T>(assetNameKey, bundle);
        if (!asset) throw std::runtime_error("SkinSO is null");
        if (succeedAction) succeedAction(asset);
        UnLoadBundle(bundle);
    } catch (...) {
        if (bundle) UnLoadBundle(bundle);
        Global::ExceptionHelper::Handle(std::current_exception(),
                                        Global::ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
    }
}

template <class T> Engine::Task<void> SimpleAssetBundleManager::GetSthByAssetBundle(
    std::optional<RemoteLocationModel> assetBundle, std::string assetNameKey,
    std::function<void(std::shared_ptr<T>)> succeedAction, Progress progress) {
    if (!assetBundle || assetBundle->URLStr.empty() || assetBundle->MD5.empty())
        throw std::runtime_error("SkinSO AssetResource is null");
    const std::string url = assetBundle->URLStr;
    const std::string md5 = assetBundle->MD5;
    const std::string path = GetAssetFilePath(url);

    // Wait until this caller holds the path itself; only then is the file looked at.
    bool reported = false;
    while (!TestAndLock(path)) {
        if (!reported) Report(progress, 0.1f);
        reported = true;
        co_await WaitFileUnlock(path);
    }
    if (!reported) Report(progress, 0.1f);

    std::exception_ptr failure;
    try {
        bool needDownload = true;
        if (IsAssetExists(path)) {
            needDownload = !IsAssetOK(path, md5);
            if (needDownload) TryDeleteDownloadAssetWithPath(path);
        }
        Report(progress, 0.2f);
        for (int attempt = 1; needDownload; ++attempt) {
            try {
                Progress scaled;
                if (progress) scaled = [progress](float p) { progress(0.2f + 0.7f * p); };
                std::optional<std::string> fileName, validMD5 = md5;
                Engine::CancellationToken none;
                co_await SimpleDownload(url, fileName, validMD5, scaled, getTimeoutSeconds, none);
                needDownload = false;
            } catch (...) {
                if (attempt >= kDownloadAttempts) throw;
            }
        }
        Report(progress, 0.9f);
        HandOver<T>(path, assetNameKey, succeedAction);
    } catch (...) {
        failure = std::current_exception();
    }
    UnLockFile(path);
    if (failure) std::rethrow_exception(failure);
    Report(progress, 1.0f);
}

} // namespace Pelk::AssetBundles
