/*
 * Resolves bundle locations to local files and remembers the result in a saved model keyed by
 * bundle id. A fetch parses id and version from the URL, waits while the same id is being
 * downloaded, then either answers from the model or downloads, checks the MD5 and records the new
 * entry. The set of fetching ids is what keeps two callers from writing one file, so an id must be
 * marked before its download and unmarked on each way out. The model must be loaded by Init before
 * it is read, and entries reach storage only when Save runs.
 */
#include "src/assets/AssetBundleHelper.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/core/Strings.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "src/assets/AssetSOLoaders.h"
#include "src/foundation/MD5Exception.h"
#include "src/foundation/MD5Helper.h"
#include "src/foundation/SaveHelper.h"
#include "src/net/NetworkHelper.h"

namespace {

namespace fs = std::filesystem;
using Pelk::Module::Common::Utility::MD5Exception;
using Pelk::Module::Common::Utility::MD5Helper;

// Counts the first try too: failures 1 to 3 start another try at once, and the fourth is passed
// on.
constexpr int kDownloadAttempts = 4;
constexpr std::size_t kRecentErrorLimit = 64;

// The save pass writes the model (when one is loaded) in its place.
const Game::Helper::SaveHelper::Registration registration{
    Game::Helper::SaveHelper::Step::AssetBundleHelper, [] { AssetBundleHelper::Save(); }};

// The error code overload makes an unreadable path count as missing instead of throwing; a
// directory does not count as a file either.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string LowerScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    return Engine::Strings::Lower(std::string_view(url).substr(0, colon));
}

} // namespace

// Only the relative path is saved, so the absolute one follows the persistent data directory of
// the running process.
fs::path AssetBundleHelper::AssetBundleModel::AbsoluteFilePath() const {
    return GetAbsolutePath(relativeFilePath);
}

void AssetBundleHelper::UseSettings(const Engine::Settings& settings) {
    const double bytes =
        settings.GetDouble(kMaxBundleBytesSetting, static_cast<double>(kDefaultMaxBundleBytes));
    // A fraction is cut off, so 1000.9 becomes 1000, while 0.5 falls back to the default rather
    // than to a cap of zero.
    maxBundleBytes = bytes >= 1 ? static_cast<std::uint64_t>(bytes) : kDefaultMaxBundleBytes;
}

void AssetBundleHelper::Init() {
    if (inited) return;
    inited = true;
    // A model already in memory is kept; loading over it would drop entries not yet saved.
    if (!saveModel) saveModel = SAVE_KEY.Load(SaveModel{});
}

void AssetBundleHelper::Save() {
    // With no model loaded nothing is written, so an untouched session does not replace the stored
    // entries with an empty list.
    if (saveModel) SAVE_KEY.Save(*saveModel);
}

std::shared_ptr<AssetSO> AssetBundleHelper::FindBuildInAsset(const std::string& id) {
    auto center = BuildInAssetSOCenter::Instance();
    if (!center) return nullptr;
    auto it = center->buildInAssets.find(id);
    return it == center->buildInAssets.end() ? nullptr : it->second;
}

bool AssetBundleHelper::IsSafeBundleID(const std::string& id) {
    if (id.empty() || id == "." || id.find("..") != std::string::npos) return false;
    // The unsigned char parameter matters: isalnum is undefined for the negative values that bytes
    // above 127 can have as plain char.
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

bool AssetBundleHelper::IsFetchableUrl(const std::string& url) {
    const std::string scheme = LowerScheme(url);
    return scheme == "http" || scheme == "https";
}

// The version is not part of the name, so a newer version of a bundle takes the place of the older
// file.
std::string AssetBundleHelper::GetRelativeSavePathByID(const std::string& id) {
    return (fs::path(SAVE_PATH) / id).string();
}

std::string AssetBundleHelper::GetAbsolutePath(const std::string& relativePath) {
    // The argument must be relative: the path operator drops its left side when the right side is
    // absolute.
    return (fs::path(Engine::Application::persistentDataPath()) / relativePath).string();
}

bool AssetBundleHelper::IsFetching(const std::string& id) {
    return fetchingBundleIDs.count(id) > 0;
}
void AssetBundleHelper::AddFetchingID(const std::string& id) { fetchingBundleIDs.insert(id); }
void AssetBundleHelper::RemoveFetchingID(const std::string& id) { fetchingBundleIDs.erase(id); }

Engine::Task<void> AssetBundleHelper::WaitFetchEnd(std::string id,
                                                   Engine::CancellationToken token) {
    // The deadline is fixed on entry, 250 seconds ahead by default, and each new call starts its
    // own.
    const double deadline = Engine::Time::realtimeSinceStartup() + waitFetchTimeoutSeconds;
    while (IsFetching(id)) {
        if (Engine::Time::realtimeSinceStartup() >= deadline)
            throw Engine::TimeoutException("waiting for the download of bundle " + id +
                                           " timed out");
        co_await Engine::NextFrame(token);
    }
}

// Apart from the early exits, errors inside the try block, cancellation included, are reported
// through HandleError and end as none, so a caller cannot tell a cancelled fetch from a failed
// one.
Engine::Task<std::optional<std::string>> AssetBundleHelper::FetchAssetBundleAsync(
    std::optional<RemoteLocationModel> remoteLocation, Engine::CancellationToken token) {
    if (!remoteLocation) co_return std::nullopt;
    std::optional<std::string> parsedId;
    int32_t version = -1;
    if (!HotUpdateTool::TryGetBundleInfoFromUrl(remoteLocation->URLStr, parsedId, version))
        co_return std::nullopt;
    const std::string id = *parsedId;
    if (!IsSafeBundleID(id)) {
        HandleError("Unsafe bundle id refused: " + id);
        co_return std::nullopt;
    }
    bool marked = false; // the guard unmarks only an id this call marked
    try {
        // Tested again after every wait: another waiter may have started a download meanwhile.
        while (IsFetching(id)) co_await WaitFetchEnd(id, token);
        Init();
        // A saved version 5 serves a request for 5 or 4, but a request for 6 downloads. The file
        // is looked for as well, since it may have been deleted while its entry stayed.
        if (auto it = saveModel->localBundleDict.find(id); it != saveModel->localBundleDict.end() &&
                                                           it->second.version >= version &&
                                                           Exists(it->second.AbsoluteFilePath()))
            co_return it->second.AbsoluteFilePath().string();

        // Nothing is awaited between the last IsFetching test and this mark, so on the main thread
        // no other caller can slip in between.
        AddFetchingID(id);
        marked = true;
        const std::string relativePath = GetRelativeSavePathByID(id);
        const std::string filePath = GetAbsolutePath(relativePath);
        for (int attempt = 1;; ++attempt) {
            try {
                co_await DownloadAssetBundleAsync(remoteLocation, filePath, token);
                break;
            } catch (const Engine::OperationCanceledException&) {
                // Cancellation leaves the retry loop at once instead of using up another attempt.
                throw;
            } catch (...) {
                if (attempt >= kDownloadAttempts) throw;
            }
        }
        // Written only after a successful download, so a failed update leaves the older entry,
        // with its older version, in force.
        saveModel->localBundleDict[id] =
            AssetBundleModel{id, version, *remoteLocation, relativePath};
        RemoveFetchingID(id);
        co_return filePath;
    } catch (...) {
        HandleError(std::current_exception());
    }
    // When the wait for another caller timed out, marked is still false and that caller's mark
    // must stay.
    if (marked) RemoveFetchingID(id);
    co_return std::nullopt;
}

Engine::Task<void> AssetBundleHelper::DownloadAssetBundleAsync(
    std::optional<RemoteLocationModel> remoteLocation, std::string filePath,
    Engine::CancellationToken token) {
    if (!remoteLocation || remoteLocation->URLStr.empty())
        throw std::invalid_argument("remoteLocation");
    if (!Exists(filePath)) {
        co_await DownloadFileToDisk(remoteLocation->URLStr, filePath, remoteLocation->MD5, token);
        co_return;
    }
    // A replacement arrives beside the old file, which stays in place when it fails.
    const std::string temporary = filePath + "_temp";
    co_await DownloadFileToDisk(remoteLocation->URLStr, temporary, remoteLocation->MD5, token);
    // The new file has passed its MD5 check by now. If the rename throws, the attempt counts as
    // failed, and the next one finds no old file and downloads straight to filePath.
    RemoveQuietly(filePath);
    fs::rename(temporary, filePath);
}

Engine::Task<void> AssetBundleHelper::DownloadFileToDisk(std::string url, std::string path,
                                                         std::string md5,
                                                         Engine::CancellationToken token) {
    if (!IsFetchableUrl(url))
        throw std::invalid_argument("Only http and https are fetched: " + url);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    auto request = Pelk::Network::NetworkHelper::CreateEngineGetRequest(url);
    request->SetDownloadFile(path);
    // No limit on the whole transfer: a large bundle on a slow link may take long, and only a
    // transfer that stops moving is given up. Its size is bounded instead.
    request->SetStallTimeout(downloadStallSeconds);
    request->SetMaxBodyBytes(maxBundleBytes);
    // A failed transfer throws the request's error; the engine removes a partial file.
    co_await request->SendAsync(token);
    if (!Exists(path)) throw std::runtime_error("File not exists");
    // The comparison is exact, so the expected text must have the same letter case as the computed
    // hash.
    if (MD5Helper::GetMD5HashFromFile(path) != md5) {
        // A mismatching file must not stay, because later calls judge a bundle's presence by its
        // file alone.
        RemoveQuietly(path);
        throw MD5Exception("MD5 not match", url);
    }
}

AssetBundleHelper::BundlePtr AssetBundleHelper::LoadAssetBundle(
    const std::optional<std::string>& filePath) {
    if (!filePath) return nullptr;
    try {
        AssetSOLoaders::RegisterBundleLoaders();
        std::string error;
        BundlePtr bundle = Engine::AssetBundle::LoadFromFile(*filePath, &error);
        if (!bundle) HandleError("Load asset bundle failed");
        return bundle;
    } catch (...) {
        HandleError(std::current_exception());
        return nullptr;
    }
}

// Fetches every listed bundle that no built-in asset covers, and ends when all of them have ended.
Engine::Task<void> AssetBundleHelper::FetchAllAsync(
    std::vector<std::optional<RemoteLocationModel>> remoteConfigs,
    Engine::CancellationToken token) {
    std::map<std::string, int32_t> started;
    std::vector<Engine::Task<void>> fetches;
    for (auto& location : remoteConfigs) {
        if (!location) continue;
        std::optional<std::string> id;
        int32_t version = -1;
        if (!HotUpdateTool::TryGetBundleInfoFromUrl(location->URLStr, id, version)) continue;
        std::shared_ptr<AssetSO> builtIn;
        if (TryGetBuildInAsset<AssetSO>(*id, version, builtIn)) continue;
        // For one id, version 2 followed by 1 fetches only 2, but 1 followed by 2 adds both.
        if (auto it = started.find(*id); it != started.end() && it->second >= version) continue;
        started[*id] = version;
        // The lambda captures nothing and takes its values as parameters: those are copied into
        // the coroutine's frame, whereas captures would die with the temporary lambda. It also
        // drops the path, giving the void task that the list holds.
        fetches.push_back([](std::optional<RemoteLocationModel> at,
                             Engine::CancellationToken cancel) -> Engine::Task<void> {
            co_await FetchAssetBundleAsync(std::move(at), std::move(cancel));
        }(location, token));
    }
    co_await Engine::WhenAll(std::move(fetches));
}

// The model entry stays; the next fetch notices the missing file and downloads it again.
void AssetBundleHelper::DeleteBundleFromDisk(const std::string& id) {
    Init();
    auto it = saveModel->localBundleDict.find(id);
    if (it == saveModel->localBundleDict.end() || !IsSafeBundleID(id)) return;
    RemoveQuietly(it->second.AbsoluteFilePath());
}

bool AssetBundleHelper::IsFileValid(const std::string& path, const std::string& md5) {
    return MD5Helper::GetMD5HashFromFile(path) == md5;
}

void AssetBundleHelper::HandleError(const std::string& message) {
    recentErrors.push_back(message);
    // The oldest text goes first: the 65th message pushes out the first.
    if (recentErrors.size() > kRecentErrorLimit) recentErrors.erase(recentErrors.begin());
}

// Rethrowing is the way to reach the message inside an exception_ptr; a null pointer records
// nothing.
void AssetBundleHelper::HandleError(std::exception_ptr exception) {
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        HandleError(std::string(e.what()));
    } catch (...) {
        HandleError(std::string("unknown error"));
    }
}

std::vector<std::string> AssetBundleHelper::RecentErrors() { return recentErrors; }

// Clearing inited together with the model lets the next Init load from SAVE_KEY again. Files on
// disk, maxBundleBytes and the time-outs are left as they are.
void AssetBundleHelper::Reset() {
    saveModel.reset();
    fetchingBundleIDs.clear();
    inited = false;
    recentErrors.clear();
}
