#pragma once
// AssetBundleHelper: delivers an asset for a remote location. The built-in copy of the catalogue
// serves when its version is not lower than the version in the URL's bundle name; otherwise the
// bundle is downloaded once to a file per bundle id (<persistent data>/AssetBundles/<id>), checked
// by MD5, remembered with its version in the saved model "ZB.WQ.AssetBundleHelper", opened, and
// the first asset of the wanted type handed out. Failures never reach the caller as exceptions:
// they go to HandleError and the result is none.
//
// A bundle id becomes a file name, so only ids of letters, digits, "_" and "." (not "." or "..",
// nothing with "..") are fetched; only http and https URLs are fetched. A download attempt ends when
// no byte has arrived for downloadStallSeconds (a slow transfer that keeps moving runs as long as it
// needs) or when it grows past maxBundleBytes (setting "asset_bundle_max_bytes"), its partial file
// removed; the wait for another caller's download of the same id has a time-out of its own, so a
// stalled transfer never keeps its id marked for ever. Main thread only (tasks resume on the player
// loop).
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/async/Async.h"
#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "src/account/RemoteLocationModel.h"
#include "src/assets/AssetSO.h"
#include "src/assets/BuildInAssetSOCenter.h"
#include "src/assets/HotUpdateTool.h"
#include "src/foundation/SaveKey.h"

class AssetBundleHelper {
public:
    using RemoteLocationModel = Game::Models::RemoteLocationModel;
    using BundlePtr = std::shared_ptr<Engine::AssetBundle>;

    struct AssetBundleModel {
        std::string id;
        int32_t version = 0;
        RemoteLocationModel remoteLocation;
        std::string relativeFilePath;
        std::filesystem::path AbsoluteFilePath() const;
    };
    struct SaveModel {
        std::map<std::string, AssetBundleModel> localBundleDict;
    };

    static constexpr const char* SAVE_PATH = "AssetBundles";
    static inline const Game::Save::SaveKey<SaveModel> SAVE_KEY{"ZB.WQ.AssetBundleHelper"};
    static inline std::optional<SaveModel> saveModel;
    static inline std::set<std::string> fetchingBundleIDs;
    static inline bool inited = false;

    // Seconds without a byte after which a download attempt gives up, and seconds a caller may
    // wait for another's download of the same id.
    static inline double downloadStallSeconds = 30.0;
    static inline double waitFetchTimeoutSeconds = 4 * 60.0 + 10.0;
    // The most bytes one bundle download takes: a server may announce one size and send without
    // end. The setting's shipped value is the default.
    static constexpr const char* kMaxBundleBytesSetting = "asset_bundle_max_bytes";
    static constexpr std::uint64_t kDefaultMaxBundleBytes = 32u << 20; // 32 MiB
    static inline std::uint64_t maxBundleBytes = kDefaultMaxBundleBytes;
    // Takes the bundle cap from the settings (a value below 1 keeps the default).
    static void UseSettings(const Engine::Settings& settings);

    static void Init();
    static void Save();

    template <class T> static Engine::Task<void> LoadAssetFromBundleAsync(
        std::optional<RemoteLocationModel> remoteLocation,
        std::function<void(std::shared_ptr<T>)> completed, Engine::CancellationToken token = {}) {
        auto [asset, bundle] = co_await LoadAssetSO<T>(std::move(remoteLocation), token);
        if (completed) completed(asset);
        if (bundle) bundle->Unload(false);
    }

    template <class T> static Engine::Task<std::pair<std::shared_ptr<T>, BundlePtr>> LoadAssetSO(
        std::optional<RemoteLocationModel> remoteLocation, Engine::CancellationToken token = {}) {
        using Result = std::pair<std::shared_ptr<T>, BundlePtr>;
        if (!remoteLocation) co_return Result{};
        std::shared_ptr<T> builtIn;
        if (TryGetBuildInAsset<T>(*remoteLocation, builtIn)) co_return Result{builtIn, nullptr};
        std::optional<std::string> path = co_await FetchAssetBundleAsync(remoteLocation, token);
        if (!path) {
            HandleError("FetchAssetBundleAsync failed, url: " + remoteLocation->URLStr);
            co_return Result{};
        }
        BundlePtr bundle = LoadAssetBundle(*path);
        if (!bundle) {
            HandleError("LoadAssetBundleAsync failed, path: " + *path);
            co_return Result{};
        }
        auto assets = bundle->LoadAllAssets<T>();
        if (assets.empty()) {
            HandleError(std::string("Load asset failed, type: ") + TypeName<T>());
            bundle->Unload(false);
            co_return Result{};
        }
        co_return Result{assets.front(), bundle};
    }

    template <class T> static Engine::Task<void> LoadAssetsFromBundlesAsync(
        std::vector<std::optional<RemoteLocationModel>> remoteLocations,
        std::function<void(std::vector<std::shared_ptr<T>>)> completed,
        Engine::CancellationToken token = {}) {
        std::map<std::string, int> needed; // how many later locations still need each md5
        for (const auto& location : remoteLocations)
            if (location) ++needed[location->MD5];
        std::map<std::string, BundlePtr> open;
        std::vector<std::shared_ptr<T>> results(remoteLocations.size());
        for (std::size_t i = 0; i < remoteLocations.size(); ++i) {
            if (!remoteLocations[i]) continue;
            const std::string md5 = remoteLocations[i]->MD5;
            const int left = --needed[md5];
            if (auto it = open.find(md5); it != open.end()) {
                auto assets = it->second->LoadAllAssets<T>();
                if (assets.empty())
                    HandleError(std::string("Load asset failed, type: ") + TypeName<T>());
                else
                    results[i] = assets.front();
                if (left <= 0) {
                    it->second->Unload(false);
                    open.erase(it);
                }
                continue;
            }
            auto [asset, bundle] = co_await LoadAssetSO<T>(remoteLocations[i], token);
            results[i] = asset;
            if (!bundle) continue;
            if (left > 0)
                open[md5] = bundle;
            else
                bundle->Unload(false);
        }
        if (completed) completed(results);
        for (auto& [md5, bundle] : open) bundle->Unload(false);
    }

    template <class T> static bool TryGetBuildInAsset(const RemoteLocationModel& remoteLocation,
                                                      std::shared_ptr<T>& asset) {
        asset.reset();
        std::optional<std::string> id;
        int32_t version = -1;
        if (!HotUpdateTool::TryGetBundleInfoFromUrl(remoteLocation.URLStr, id, version))
            return false;
        return TryGetBuildInAsset<T>(*id, version, asset);
    }
    template <class T> static bool TryGetBuildInAsset(const std::string& id, int32_t version,
                                                      std::shared_ptr<T>& asset) {
        asset.reset();
        std::shared_ptr<AssetSO> found = FindBuildInAsset(id);
        if (!found || found->version < version) return false;
        asset = std::dynamic_pointer_cast<T>(found);
        return asset != nullptr;
    }

    static Engine::Task<void> FetchAllAsync(
        std::vector<std::optional<RemoteLocationModel>> remoteConfigs,
        Engine::CancellationToken token = {});
    // The bundle file's absolute path, or none.
    static Engine::Task<std::optional<std::string>> FetchAssetBundleAsync(
        std::optional<RemoteLocationModel> remoteLocation, Engine::CancellationToken token = {});
    static Engine::Task<void> DownloadAssetBundleAsync(
        std::optional<RemoteLocationModel> remoteLocation, std::string filePath,
        Engine::CancellationToken token = {});
    static Engine::Task<void> DownloadFileToDisk(std::string url, std::string path, std::string md5,
                                                 Engine::CancellationToken token = {});
    static BundlePtr LoadAssetBundle(const std::optional<std::string>& filePath);

    static bool IsFetching(const std::string& id);
    static void AddFetchingID(const std::string& id);
    static void RemoveFetchingID(const std::string& id);
    // Ends when the id is no longer being fetched; fails with TimeoutException after
    // waitFetchTimeoutSeconds of real time and with OperationCanceledException when the token fires.
    static Engine::Task<void> WaitFetchEnd(std::string id, Engine::CancellationToken token = {});

    static void DeleteBundleFromDisk(const std::string& id);
    static bool IsFileValid(const std::string& path, const std::string& md5);
    static std::string GetRelativeSavePathByID(const std::string& id);
    static std::string GetAbsolutePath(const std::string& relativePath);
    // Whether a bundle id may name a file: letters, digits, "-", "_" and "."; not empty, not ".",
    // no "..".
    static bool IsSafeBundleID(const std::string& id);
    // Whether the URL is one this helper fetches: http or https.
    static bool IsFetchableUrl(const std::string& url);

    // The error sink. It keeps the last texts for inspection and does nothing else with them.
    static void HandleError(const std::string& message);
    static void HandleError(std::exception_ptr exception);
    static std::vector<std::string> RecentErrors();
    // Puts the static state back to a new process's (tests).
    static void Reset();

private:
    static std::shared_ptr<AssetSO> FindBuildInAsset(const std::string& id);
    template <class T> static const char* TypeName() {
        if constexpr (requires { T::kTypeName; })
            return T::kTypeName;
        else
            return typeid(T).name();
    }
    static inline std::vector<std::string> recentErrors;
};

POMVEX_JSON_FIELDS(AssetBundleHelper::AssetBundleModel, (id, "id"), (version, "version"),
                   (remoteLocation, "remote_location"), (relativeFilePath, "relative_file_path"))
POMVEX_JSON_FIELDS(AssetBundleHelper::SaveModel, (localBundleDict, "local_bundle_dict"))
