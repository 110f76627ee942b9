/*
 * Moves analytics records from memory to the server through one static State that every method
 * shares. Log and ForceLog append to its queues and end in Report, which starts the Upload
 * coroutine. Upload tops up the reporting queue, serialises and compresses its front records,
 * sends them and hands the outcome to AfterUpload, which removes the batch or keeps it. The batch
 * is known only by its length, so nothing else may take records from the front of the reporting
 * queue during a send; the isReporting flag ensures this by holding back a second upload.
 */
#include "src/platform/ServerLogManager.h"

#include <exception>

#include "engine/crypto/Gzip.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"
#include "engine/rx/TimerService.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"

namespace {

using Pelk::Global::ExceptionHelper;
using Pelk::Global::URLHelper;

void HandleError(std::exception_ptr error) {
    ExceptionHelper::Handle(error, ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
}

} // namespace

ServerLogManager::State& ServerLogManager::state() {
    // Built on the first call and then kept at one address, so a reference held by a suspended
    // Upload stays valid even after ResetState assigns a fresh State into it.
    static State held;
    return held;
}

void ServerLogManager::ResetState() {
    State& s = state();
    s.timer.Dispose();
    // State{} would put the count back to 0, so the next number is taken first and restored below.
    // An upload begun under generation 4 then resumes, finds 5 and leaves the new queues alone.
    // The time-out is carried over as well, since it is a setting and not queue state.
    const uint64_t generation = s.generation + 1;
    const double timeout = s.uploadTimeoutSeconds;
    s = State{};
    s.generation = generation;
    s.uploadTimeoutSeconds = timeout;
}

std::vector<LogEvent> ServerLogManager::Pending() {
    const State& s = state();
    std::vector<LogEvent> records(s.reportingQueue.begin(), s.reportingQueue.end());
    records.insert(records.end(), s.mQueue.begin(), s.mQueue.end());
    return records;
}

void ServerLogManager::UseSettings(const Engine::Settings& settings) {
    SetUploadTimeoutSeconds(
        settings.GetDouble(kUploadTimeoutSetting, kDefaultUploadTimeoutSeconds));
}

void ServerLogManager::Init() {
    State& s = state();
    if (s.isInitialized) return;
    // Must come before TryReport so that restored records count towards the threshold: 120 stored
    // records start an upload at once.
    Load();
    TryReport();
    s.isInitialized = true;
}

void ServerLogManager::Log(LogEvent e) {
    State& s = state();
    // A full main queue drops the new record and keeps the older ones; the reporting queue does
    // not count towards this limit.
    if (s.mQueue.size() >= static_cast<size_t>(MAX_QUEUE_SIZE)) return;
    s.mQueue.push_back(std::move(e));
    TryReport();
}

void ServerLogManager::ForceLog(LogEvent e) {
    state().reportingQueue.push_back(std::move(e));
    // Does nothing while an upload is running; the record then waits behind the batch in flight.
    Report(false);
}

void ServerLogManager::TryReport() {
    const State& s = state();
    if (static_cast<int64_t>(s.reportingQueue.size() + s.mQueue.size()) >= reportThreshold)
        Report(false);
}

void ServerLogManager::OnAppPause() {
    if (Pelk::Global::UDIDManager::IsReady())
        Report(true);
    else
        Save();
}

void ServerLogManager::OnAppQuit() {
    Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
    auto* transfers = runtime ? runtime->FindService<Engine::WebRequestService>() : nullptr;
    if (state().isReporting && transfers) {
        // Stored first, quit logs included, so that a kill during the wait loses nothing.
        Save();
        transfers->PumpUntil([] { return !state().isReporting; }, kQuitUploadWaitSeconds);
    }
    Save();
}

void ServerLogManager::Report(bool needSave) {
    const State& s = state();
    // A failed batch or forced records alone are worth a report too.
    if ((s.mQueue.empty() && s.reportingQueue.empty()) || s.isReporting) return;
    Upload(needSave, s.generation).Forget();
}

size_t ServerLogManager::FillBatch() {
    State& s = state();
    // Tops up what already waits instead of starting afresh. With a threshold of 100, 3 records in
    // the reporting queue and 250 in the main queue, 97 move, 153 stay and 100 is returned.
    while (!s.mQueue.empty() && static_cast<int64_t>(s.reportingQueue.size()) < reportThreshold) {
        s.reportingQueue.push_back(std::move(s.mQueue.front()));
        s.mQueue.pop_front();
    }
    return s.reportingQueue.size();
}

// Only reads the records, which stay queued until delivery is known. batchSize must not exceed the
// reporting queue's length, as the indexing is unchecked.
std::string ServerLogManager::BuildBody(size_t batchSize) {
    const State& s = state();
    Engine::Json data = Engine::Json::array();
    for (size_t i = 0; i < batchSize; ++i) data.push_back(s.reportingQueue[i].ToUploadJson());
    Engine::Json header = Engine::Json::object();
    for (const auto& [key, value] : URLHelper::CommonParams())
        header[key] = value ? Engine::Json(*value) : Engine::Json(nullptr);
    // Set after the common parameters, so it replaces any parameter also named "ts".
    header["ts"] = Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp();
    Engine::Json wrapper = Engine::Json::object();
    wrapper["data"] = std::move(data);
    wrapper["header"] = std::move(header);
    return Engine::DumpJson(wrapper);
}

std::vector<uint8_t> ServerLogManager::Compress(const std::vector<uint8_t>& bytes) {
    Engine::CryptoResult<Engine::Bytes> packed = Engine::Gzip::Compress(bytes);
    // Turned into an exception so that Upload's first catch handles it like any other failure to
    // build the request.
    if (!packed) throw std::runtime_error("gzip failed: " + packed.Error());
    return std::move(packed).Value();
}

Engine::Task<void> ServerLogManager::Upload(bool needSave, uint64_t generation) {
    State& s = state();
    std::exception_ptr error;
    size_t batchSize = 0;
    std::shared_ptr<Engine::WebRequest> request;
    try {
        RefreshTimer();
        batchSize = FillBatch();
        // The batch is stored with the rest until it is delivered.
        if (needSave) Save();
        const std::string body = BuildBody(batchSize);
        const std::vector<uint8_t> packed =
            Compress(std::vector<uint8_t>(body.begin(), body.end()));
        request =
            Pelk::Network::NetworkHelper::POSTRequest(URLHelper::APP_LOG, std::nullopt, packed, 0);
        request->SetTimeout(s.uploadTimeoutSeconds);
        request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
        request->SetRequestHeader("Content-Encoding", "gzip");
    } catch (...) {
        // The records already moved stay in the reporting queue for the next report.
        HandleError(std::current_exception());
        co_return;
    }

    // Raised only once the request is built, so the early return above has no flag to clear.
    // Nothing suspends before this point, so no other report can slip in.
    s.isReporting = true;
    bool delivered = false;
    try {
        co_await request->SendAsync();
        delivered = request->responseCode() == 200 && request->error().empty();
    } catch (...) {
        error = std::current_exception();
    }
    request.reset();
    if (generation != state().generation) co_return; // the process state was reset meanwhile
    // Lowered before AfterUpload, so that an error there, such as a failing save, cannot block
    // later uploads.
    s.isReporting = false;
    try {
        AfterUpload(delivered, batchSize, needSave);
    } catch (...) {
        // The error of the send takes precedence; one from AfterUpload is reported only when the
        // send threw nothing.
        if (!error) error = std::current_exception();
    }
    if (error) HandleError(error);
}

void ServerLogManager::AfterUpload(bool delivered, size_t batchSize, bool needSave) {
    State& s = state();
    if (delivered) {
        // Forced records that joined during the upload stay for the next report.
        for (size_t i = 0; i < batchSize && !s.reportingQueue.empty(); ++i)
            s.reportingQueue.pop_front();
    }
    if (needSave && !s.reportingQueue.empty()) {
        while (!s.reportingQueue.empty()) {
            // Taking from the back and pushing to the front keeps the order: reporting [a, b] and
            // main [c] become [a, b, c]. The size limit is not checked here, so the main queue may
            // exceed it, and Log drops new records until it shrinks.
            s.mQueue.push_front(std::move(s.reportingQueue.back()));
            s.reportingQueue.pop_back();
        }
        Save();
    } else if (delivered && (needSave || s.storedRecords)) {
        // The delivered records leave storage only now.
        Save();
    }
}

void ServerLogManager::RefreshTimer() {
    State& s = state();
    // Each upload attempt restarts the interval, and the old timer goes first so that only one is
    // ever pending.
    s.timer.Dispose();
    s.timer = Engine::TimerService::Current().Start(static_cast<double>(reportInterval), 0,
                                                    Engine::TimeKind::Realtime,
                                                    [](long) { Report(false); });
}

void ServerLogManager::Load() {
    State& s = state();
    if (s.isLoaded) return;
    // Set before reading, so a failed read is not repeated by a later Init or Save.
    s.isLoaded = true;
    try {
        const std::string stored = Engine::PlayerPrefs::GetString(Keys::KEY_MAIN_QUEUE, "");
        if (stored.empty()) return;
        s.storedRecords = true;
        const Engine::JsonParseResult parsed = Engine::ParseJson(stored);
        if (!parsed.error.empty() || !parsed.value.is_array()) return;
        // Collected aside first, so that one bad record leaves the main queue untouched instead of
        // half filled.
        std::vector<LogEvent> loaded;
        for (const Engine::Json& item : parsed.value) {
            if (item.is_null()) continue;
            std::optional<LogEvent> record = LogEvent::FromStoredJson(item);
            if (!record) return; // an unreadable queue is ignored as a whole
            loaded.push_back(std::move(*record));
        }
        for (LogEvent& record : loaded) s.mQueue.push_back(std::move(record));
    } catch (...) {
        // An unreadable stored queue loads nothing.
    }
}

void ServerLogManager::Save() {
    State& s = state();
    // Never overwrite what the last run stored before it was read.
    if (!s.isLoaded) Load();
    Engine::Json list = Engine::Json::array();
    for (const LogEvent& record : s.reportingQueue) list.push_back(record.ToStoredJson());
    for (const LogEvent& record : s.mQueue) list.push_back(record.ToStoredJson());
    Engine::PlayerPrefs::SetString(Keys::KEY_MAIN_QUEUE,
                                   list.empty() ? "" : Engine::DumpJson(list));
    // Lets AfterUpload skip the write after a delivery when storage holds no records to remove.
    s.storedRecords = !list.empty();
}
