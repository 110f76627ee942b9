/*
 * Keeps response bodies on disk, one file per key, beside a JSON index of sizes, last uses and
 * HTTP metadata. Construction loads the index, deletes files it does not list and then collects
 * expired entries. Dispatch hands a request to the limiter, which calls StartLoad; Update advances
 * the limiter and the running file requests, and FinishLoad delivers each result and gives the
 * slot back. Stop and RemoveKey reach a running load only through marks in `_stops` and
 * `_discarded`, which the load reads later. Lookups and refreshed entries set a dirty flag, and
 * Update turns it into a throttled save.
 */
#include "src/webcache/DiskCacher.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Strings.h"
#include "engine/json/JsonDocument.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/webcache/CacherSettings.h"
#include "src/webcache/Request.h"
#include "src/webcache/Utils.h"

namespace fs = std::filesystem;

namespace Brask::Tools::UWebCache {

namespace {

constexpr const char* kIndexName = "caches.json";
// Least time between two saves made by Update. HasKey dirties the index at each hit, so saving at
// once would rewrite the whole index for every lookup.
constexpr double kSaveInterval = 5.0;

// A path that cannot be inspected counts as missing; the error_code overload keeps the failure
// from throwing.
bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Failures are silent. A file that could not be deleted after its entry was dropped is unlisted,
// so RemoveUnlistedFiles tries again at the next construction.
void RemoveFile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
}

// "file://" + the path, each byte outside the unreserved set and "/" percent-encoded, so a data
// folder holding a blank, "#", "%" or "?" still names its file.
std::string FileUrl(const std::string& path) {
    return "file://" + Engine::Strings::PercentEncode(path, "/");
}

// Writes through a temporary file beside the target, so a failed write never leaves a cut file.
bool WriteWhole(const std::string& path, std::string_view data) {
    // No index entry can have a name ending in ".tmp", so a temporary left by a crash is removed
    // as unlisted at the next construction.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // The stream buffers its writes; without the flush a full disk could go unnoticed until
        // after the check below.
        out.flush();
        if (!out) {
            // Closed before the removal because some platforms refuse to delete an open file.
            out.close();
            RemoveFile(temporary);
            return false;
        }
    }
    // The inner block has closed the stream by now. The rename replaces an existing target, so
    // readers find either the old content or the whole new one.
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) RemoveFile(temporary);
    return !error;
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end is not a failure: an empty file gives an empty string, and nullopt is left
    // for files that cannot be opened or read.
    if (in.bad()) return std::nullopt;
    return text;
}

// The format must hold exactly three floating-point conversions, filled in the order freed, total,
// left. A line longer than the buffer is cut.
void DebugLine(const char* format, std::int64_t freed, std::int64_t total, std::int64_t left) {
    if (!CacherSettings::ShowDebugInfo) return;
    char line[160];
    std::snprintf(line, sizeof line, format, static_cast<double>(Utils::ByteToM(freed)),
                  static_cast<double>(Utils::ByteToM(total)),
                  static_cast<double>(Utils::ByteToM(left)));
    std::cout << line << std::endl;
}

// False means a wrong type or a value that T cannot hold, and ReadIndex then refuses the whole
// document. For a 32-bit member 2147483647 is read, while 3000000000 and 1.5 are refused.
template <class T> bool ReadMember(const nlohmann::json& object, const char* name, T& out) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true; // a missing member keeps its default
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
        out = it->get<std::string>();
    } else {
        if (!it->is_number_integer()) return false;
        // The parser stores non-negative integers as unsigned. Read as signed,
        // 18446744073709551615 would turn into -1 and pass the range check, so the two kinds are
        // checked apart.
        if (it->is_number_unsigned()) {
            const auto value = it->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(value);
        } else {
            const auto value = it->get<std::int64_t>();
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                return false;
            out = static_cast<T>(value);
        }
    }
    return true;
}

} // namespace

DiskCacher::DiskCacher(Engine::MonoBehaviour* component, const std::string& folderName)
    : _taskLimit([this](const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done) {
          StartLoad(task, std::move(done));
      }),
      _component(component) {
    _cacheDir = Engine::Application::persistentDataPath() + "/" + folderName;
    // Names are appended straight to this folder, so it must end with exactly one slash even when
    // folderName already brings its own.
    if (_cacheDir.empty() || _cacheDir.back() != '/') _cacheDir += "/";
    _cacheInfoFile = _cacheDir + kIndexName;
    LoadCacheInfo();
    RemoveUnlistedFiles();
    Collect(CacheClock::Now(), false, false);

    // Entries added after the first are otherwise only saved by the throttled tick.
    if ((_runtime = Engine::Runtime::CurrentOrNull())) {
        _pauseSubscription = Engine::Application::pauseChanged().Subscribe([this](bool paused) {
            if (paused) SaveCacheInfo();
        });
        _quitSubscription = Engine::Application::quitting().Subscribe([this] { SaveCacheInfo(); });
    }
}

DiskCacher::~DiskCacher() {
    // The subscription ids belong to the runtime that was current at construction, so they are
    // given back only while that same runtime is still current.
    if (_runtime && Engine::Runtime::CurrentOrNull() == _runtime) {
        Engine::Application::pauseChanged().Unsubscribe(_pauseSubscription);
        Engine::Application::quitting().Unsubscribe(_quitSubscription);
    }
    // Loads still running are aborted here without delivering a result to their tasks.
    for (auto& load : _running)
        if (load->request && !load->request->isDone()) load->request->Abort();
}

// A lookup counts as a use: it moves the entry to the young end of the size pass in Collect. The
// answer also needs the file, so an entry whose file has vanished reads as absent until a
// collection drops it.
bool DiskCacher::HasKey(const std::string& key) {
    auto it = _cacheInfo._files.find(key);
    if (it == _cacheInfo._files.end()) return false;
    it->second->utime = Utils::NowCacheTime();
    _cacheInfoDirty = true;
    return FileExists(GetFilename(key));
}

// The bound is inclusive: a copy that expires at 100 is still in time at 100. Unlike HasKey this
// neither counts as a use nor looks for the file.
bool DiskCacher::IsInTime(const std::string& key) const {
    auto it = _cacheInfo._files.find(key);
    return it != _cacheInfo._files.end() && it->second->cacheinfo->expires >= Utils::NowCacheTime();
}

std::shared_ptr<DiskCacheFileInfo> DiskCacher::GetInfo(const std::string& key) {
    return HasKey(key) ? _cacheInfo._files.at(key) : nullptr;
}

std::optional<std::string> DiskCacher::Get(const std::string& key) {
    if (!HasKey(key)) return std::nullopt;
    return ReadWhole(GetFilename(key));
}

// Accepts an optional minus and one to ten digits, the shape of a 32-bit number: "-2147483648"
// passes, "-" and "" do not. Only the shape is checked, not the range. Since "caches.json" fails
// too, no key can name the index file.
bool DiskCacher::IsCacheKey(std::string_view key) {
    if (!key.empty() && key.front() == '-') key.remove_prefix(1);
    return !key.empty() && key.size() <= 10 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); });
}

void DiskCacher::RemoveKey(const std::string& key) {
    auto it = _cacheInfo._files.find(key);
    if (it != _cacheInfo._files.end()) {
        // Keeps the entry alive past the map erasure, which ends the iterator; the list is then
        // searched for the same pointer.
        auto entry = it->second;
        _cacheInfo._files.erase(it);
        std::erase(_cacheInfo.files, entry);
        _cacheInfoDirty = true;
    }
    if (!IsCacheKey(key)) return; // names no file of the cache folder
    RemoveFile(GetFilename(key));
    // A running load of the key must not write its copy back when it ends.
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end())
        _discarded.push_back(key);
}

void DiskCacher::Cache(const std::string& key, const Engine::WebRequest& request) {
    // For a 304 the fourth argument is false, so only the metadata is refreshed and the stored
    // body is kept.
    addCacheFile(key, std::string_view(request.downloadText()), Utils::GetCacheInfo(request),
                 request.responseCode() != 304, true);
}

// Lists the key if it is new, else refreshes its entry when updateInfo is set, and then writes the
// body if overwrite is set or the file is missing. A missing body, missing metadata or a key of
// the wrong shape changes nothing.
void DiskCacher::addCacheFile(const std::string& key, std::optional<std::string_view> data,
                              std::shared_ptr<CacheInfo> cacheInfo, bool overwrite,
                              bool updateInfo) {
    if (!data || !cacheInfo || !IsCacheKey(key)) return;
    auto it = _cacheInfo._files.find(key);
    if (it == _cacheInfo._files.end()) {
        auto entry = std::make_shared<DiskCacheFileInfo>();
        entry->key = key;
        entry->utime = Utils::NowCacheTime();
        entry->size = static_cast<std::int64_t>(data->size());
        entry->cacheinfo = cacheInfo;
        _cacheInfo.files.push_back(entry);
        _cacheInfo._files.emplace(key, entry);
        // With no index file on disk the index is written at once: a body whose entry was never
        // saved would be deleted as unlisted at the next construction.
        if (FileExists(_cacheInfoFile))
            _cacheInfoDirty = true;
        else
            SaveCacheInfo();
    } else if (updateInfo) {
        DiskCacheFileInfo& entry = *it->second;
        entry.utime = Utils::NowCacheTime();
        // Copied field by field because FinishLoad hands this same record out with its results:
        // holders see the new values, and the lock flag survives. Replacing the pointer would cut
        // them off.
        entry.cacheinfo->expires = cacheInfo->expires;
        // A response may leave these headers out; an empty value then keeps the stored validator,
        // while the expiry is always taken over.
        if (!cacheInfo->etag.empty()) entry.cacheinfo->etag = cacheInfo->etag;
        if (!cacheInfo->lastmodified.empty())
            entry.cacheinfo->lastmodified = cacheInfo->lastmodified;
        // A 304 carries no body: the stored one and its size stay.
        if (overwrite) entry.size = static_cast<std::int64_t>(data->size());
        _cacheInfoDirty = true;
    }
    if (overwrite || !FileExists(GetFilename(key))) WriteBody(key, *data);
}

bool DiskCacher::WriteBody(const std::string& key, std::string_view data) {
    std::error_code error;
    fs::create_directories(_cacheDir, error);
    if (WriteWhole(GetFilename(key), data)) return true;
    // A full or read-only disk: the delivery goes on, and the entry is dropped at the next
    // collection because its file is missing.
    std::cerr << "DiskCacher: could not write the cache file " << GetFilename(key) << std::endl;
    return false;
}

void DiskCacher::Dispatch(std::shared_ptr<Request> request, Task::ProgressCallback onProgress,
                          Task::DoneCallback onDone) {
    _taskLimit.Push(std::move(request), std::move(onProgress), std::move(onDone));
}

void DiskCacher::Stop(const std::string& key) {
    // A key that is not loading gets no mark, which could otherwise cancel a later load of the
    // same key. StepLoads acts on the mark.
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end()) _stops.push_back(key);
}

// Adds up the sizes recorded in the index, not the sizes of the files on disk.
std::int64_t DiskCacher::GetTotalCacheSize() const {
    std::int64_t total = 0;
    for (const auto& entry : _cacheInfo.files)
        if (entry) total += entry->size;
    return total;
}

// Drops expired entries (none when before is empty), or every unlocked one with all, and entries
// whose file is gone; then the size pass runs if the rest is still too large. With checkCacheSize
// nothing happens while the total is within the limit, so even expired entries stay.
void DiskCacher::Collect(std::optional<LocalDateTime> before, bool all, bool checkCacheSize) {
    const std::int64_t total = GetTotalCacheSize();
    // With the limit at 52428800 bytes, a total of 40000000 returns here. A negative limit lies
    // below any total of zero or more, so the expiry pass still runs and only the size pass is
    // off.
    if (checkCacheSize && !all && total <= CacherSettings::MaxDiskCacheSize) return;

    std::vector<std::shared_ptr<DiskCacheFileInfo>> kept;
    for (const auto& entry : _cacheInfo.files) {
        if (!entry) continue;
        const bool expired =
            before && Utils::ConvertIntDatetime(entry->cacheinfo->expires) < *before;
        // A locked entry falls through to the file check: it survives both expiry and all, but not
        // the loss of its file.
        if (!entry->Locked() && (all || expired)) {
            RemoveFile(GetFilename(entry->key));
        } else if (FileExists(GetFilename(entry->key))) {
            kept.push_back(entry);
        }
    }

    auto sizeOf = [](const auto& entries) {
        std::int64_t sum = 0;
        for (const auto& entry : entries) sum += entry->size;
        return sum;
    };
    if (CacherSettings::MaxDiskCacheSize >= 0 && sizeOf(kept) > CacherSettings::MaxDiskCacheSize) {
        std::vector<std::shared_ptr<DiskCacheFileInfo>> candidates;
        for (const auto& entry : kept)
            if (!entry->Locked()) candidates.push_back(entry);
        // Least recently used first; entries with equal times keep their list order, so the one
        // added earlier goes first.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a->utime < b->utime; });
        // Removes up to half of the kept entries in one go instead of stopping at the limit. With
        // 7 kept and 2 locked there are 5 candidates, and 7 / 2 = 3 of them go. A single kept
        // entry gives 1 / 2 = 0 and stays, however large it is.
        candidates.resize(std::min(candidates.size(), kept.size() / 2));
        for (const auto& entry : candidates) {
            RemoveFile(GetFilename(entry->key));
            std::erase(kept, entry);
        }
    }

    _cacheInfo.files = std::move(kept);
    _cacheInfo.RebuildMap();
    // Saved at once instead of through the dirty flag, so the index on disk does not go on listing
    // files that were just deleted.
    SaveCacheInfo();
    const std::int64_t left = GetTotalCacheSize();
    DebugLine("DiskCacher:collect %gM of %gM, left %g", total - left, total, left);
}

// The lock flag is left out on purpose of the format: it describes a request in flight, which does
// not outlive the process.
std::string DiskCacher::WriteIndex(const DiskCacheInfo& index) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const auto& entry : index.files) {
        if (!entry) continue;
        nlohmann::ordered_json info;
        info["expires"] = entry->cacheinfo->expires;
        info["etag"] = entry->cacheinfo->etag;
        info["lastmodified"] = entry->cacheinfo->lastmodified;
        nlohmann::ordered_json file;
        file["key"] = entry->key;
        file["utime"] = entry->utime;
        file["size"] = entry->size;
        file["cacheinfo"] = std::move(info);
        files.push_back(std::move(file));
    }
    nlohmann::ordered_json document;
    document["files"] = std::move(files);
    // Header values can hold bytes that are not UTF-8, on which dump would throw by default; here
    // they become replacement characters.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// All or nothing on shape: a wrong type, a value out of range or a repeated key gives nullopt. A
// missing or null "files" is an empty index, and unknown members are ignored.
std::optional<DiskCacheInfo> DiskCacher::ReadIndex(std::string_view text) {
    const auto parsed = Engine::ParseJsonAs<nlohmann::json>(text);
    const nlohmann::json& document = parsed.value;
    if (!parsed || !document.is_object()) return std::nullopt;
    DiskCacheInfo index;
    auto files = document.find("files");
    if (files != document.end() && !files->is_null()) {
        if (!files->is_array()) return std::nullopt;
        for (const auto& element : *files) {
            if (!element.is_object()) return std::nullopt;
            // Starts with a default metadata record, so an element without "cacheinfo" keeps an
            // expiry of 0 and empty validators.
            auto entry = std::make_shared<DiskCacheFileInfo>();
            if (!ReadMember(element, "key", entry->key) ||
                !ReadMember(element, "utime", entry->utime) ||
                !ReadMember(element, "size", entry->size))
                return std::nullopt;
            auto info = element.find("cacheinfo");
            if (info != element.end() && !info->is_null()) {
                if (!info->is_object() ||
                    !ReadMember(*info, "expires", entry->cacheinfo->expires) ||
                    !ReadMember(*info, "etag", entry->cacheinfo->etag) ||
                    !ReadMember(*info, "lastmodified", entry->cacheinfo->lastmodified))
                    return std::nullopt;
            }
            // Keys name files in the cache folder: one that is no decimal number could name a
            // file elsewhere ("../x"), so its entry is dropped and its "file" never touched.
            if (!IsCacheKey(entry->key)) continue;
            index.files.push_back(std::move(entry));
        }
    }
    if (!index.RebuildMap()) return std::nullopt;
    return index;
}

// The index is replaced only by a completely read one. After any failure it stays empty, and the
// constructor's RemoveUnlistedFiles then clears the folder's files, since none is listed.
void DiskCacher::LoadCacheInfo() {
    _cacheInfo = DiskCacheInfo{};
    if (!FileExists(_cacheInfoFile)) return;
    const auto text = ReadWhole(_cacheInfoFile);
    if (!text) return;
    if (auto index = ReadIndex(*text)) _cacheInfo = std::move(*index);
}

void DiskCacher::SaveCacheInfo() {
    std::error_code error;
    fs::create_directories(_cacheDir, error);
    // A failed write keeps the index in memory; a later save writes it again.
    WriteWhole(_cacheInfoFile, WriteIndex(_cacheInfo));
}

void DiskCacher::RemoveUnlistedFiles() {
    std::error_code error;
    fs::directory_iterator it(_cacheDir, error), end;
    if (error) return;
    // Paths are gathered first because deleting files while the iterator runs leaves open what it
    // will still visit.
    std::vector<fs::path> unlisted;
    for (; it != end; it.increment(error)) {
        if (error) break;
        if (!it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        if (name == kIndexName || _cacheInfo._files.count(name)) continue;
        unlisted.push_back(it->path());
    }
    for (const auto& path : unlisted) fs::remove(path, error);
}

void DiskCacher::Update() {
    // The limiter goes first, so a load it starts here is already in `_running` when StepLoads
    // takes its snapshot.
    _taskLimit.Update();
    StepLoads();
    if (CacherSettings::DiskAutoGCTime >= 0 && _timer.Elapsed() > CacherSettings::DiskAutoGCTime) {
        Collect(CacheClock::Now(), false, true);
        _timer.Start();
    }
    if (_cacheInfoDirty && _saveTimer.Elapsed() > kSaveInterval) {
        SaveCacheInfo();
        _saveTimer.Start();
        _cacheInfoDirty = false;
    }
}

void DiskCacher::StartLoad(const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done) {
    auto source = std::static_pointer_cast<Request>(task->Source);
    auto load = std::make_shared<DiskLoad>();
    load->task = task;
    load->done = std::move(done);
    if (!source) {
        // Without a request there is nothing to load, but the slot must still be given back; the
        // task gets no result.
        load->done();
        return;
    }
    load->key = source->Key();
    // Listed before sending, because Stop and RemoveKey leave their marks only for keys found
    // here.
    _loading.push_back(load->key);
    load->request = source->CreateWebRequest(FileUrl(GetFilename(load->key)));
    // The disk tier reads its own folder and nothing else.
    load->request->SetFileRoot(_cacheDir);
    load->request->SetTimeout(source->Timeout() > 0 ? source->Timeout() : 0);
    try {
        load->request->Send();
    } catch (...) {
        // The load ends now, failed, in the next step.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        load->request->Abort();
    }
    // Added even when sending failed: FinishLoad is what calls done and takes the key out of
    // `_loading`, so a load left out here would hold its slot for good.
    _running.push_back(std::move(load));
}

void DiskCacher::StepLoads() {
    // Callbacks may dispatch or stop loads; step a snapshot and drop the finished ones after.
    const auto running = _running;
    for (const auto& load : running) {
        // A step nested in a callback can have finished a load of this snapshot; its request is
        // already released, and a second finish would call done twice.
        if (load->finished) continue;
        // A stop that comes after the request is done no longer cancels it: the result is
        // delivered and FinishLoad clears the mark.
        if (!load->request->isDone()) {
            auto stop = std::find(_stops.begin(), _stops.end(), load->key);
            if (stop != _stops.end()) {
                _stops.erase(stop);
                load->cancelled = true;
                load->request->Abort();
            } else {
                load->task->OnProgress(load->task->Source,
                                       static_cast<float>(load->request->downloadProgress()));
            }
            // Asked again because Abort can end the request at once; otherwise the load waits for
            // a later step.
            if (!load->request->isDone()) continue;
        }
        FinishLoad(*load);
    }
    std::erase_if(_running, [](const auto& load) { return load->finished; });
}

// Ends a load in a fixed order: deliver, give the slot back, write the copy back, clear the marks.
// The key stays in `_loading` during delivery so that a RemoveKey called from OnDone still leaves
// its mark. A cancelled load only gives its slot back.
void DiskCacher::FinishLoad(DiskLoad& load) {
    load.finished = true;
    const auto& request = *load.request;
    if (load.cancelled) {
        load.done();
    } else {
        // A copy that could not be read loses its file but keeps its entry; HasKey then answers
        // false, and the next collection drops the entry.
        if (!request.error().empty() && FileExists(GetFilename(load.key)))
            RemoveFile(GetFilename(load.key));
        TaskResult result;
        result.Tag = load.request;
        result.RawData.assign(request.downloadText().begin(), request.downloadText().end());
        result.Success = request.error().empty();
        auto entry = _cacheInfo._files.find(load.key);
        if (entry != _cacheInfo._files.end()) {
            result.CacheInfo = entry->second->cacheinfo;
        } else {
            // The file was loaded without an index entry. The record made here, expiring 1000 days
            // from now, is also the one addCacheFile stores if it lists the key below.
            result.CacheInfo = std::make_shared<CacheInfo>();
            result.CacheInfo->expires =
                Utils::ConvertDateTimeInt(CacheClock::Now() + std::chrono::days(1000));
        }
        // An exception from the callback is reported and goes no further, so done still runs and
        // the slot is not lost.
        try {
            load.task->OnDone(load.task->Source, result);
        } catch (...) {
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        }
        load.done();
        // The copy is written back only when it was not thrown away meanwhile (the front removes
        // a copy that does not decode).
        const bool discarded =
            std::find(_discarded.begin(), _discarded.end(), load.key) != _discarded.end();
        if (result.Success && !discarded)
            addCacheFile(load.key, std::string_view(request.downloadText()), result.CacheInfo);
    }
    // A key loads once at a time, so one mark of each list belongs to this load.
    if (auto it = std::find(_loading.begin(), _loading.end(), load.key); it != _loading.end())
        _loading.erase(it);
    if (auto it = std::find(_stops.begin(), _stops.end(), load.key); it != _stops.end())
        _stops.erase(it);
    // Erases all marks of the key, since several RemoveKey calls during one load leave one each; a
    // leftover would keep the next load from writing its copy back.
    std::erase(_discarded, load.key);
    // `request` above refers to this object, so it is released last.
    load.request.reset();
}

} // namespace Brask::Tools::UWebCache
