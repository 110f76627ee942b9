#pragma once
// ServerLogManager: the system's own analytics channel to the API host. Records (LogEvent) wait in two
// queues: the main queue (at most 2000) and the reporting queue (the batch being uploaded, a batch
// that failed, or forced records). An upload sends at most 100 records as one gzip-compressed JSON POST
// to "/service/log/event"; it starts when 100 records wait, when the app goes to the background, and
// when a long one-shot timer fires. A batch counts as delivered when the reply's status is 200 and the
// request reports no error; any other outcome keeps it for the next report.
//
// Nothing is lost when the app goes away: the stored queue (preference "KEY_MAIN_QUEUE") holds the
// records of both queues, the reporting queue first, and a record leaves storage only after its batch
// was delivered. It is written at every move to the background, once all the background logs are in
// (also while an upload is in flight), and at quit, after a short wait for an upload in flight. A
// batch cut off by a kill is sent again at the next launch; the server keeps each record once by its
// "log_id". The stored queue is read once (Load) before it is ever written.
// Each upload has a time-out (setting "server_log_upload_timeout_seconds", default 30): an upload
// that never completes fails and no longer holds back the later ones.
//
// All members static; main thread only (the upload resumes there); no locks.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/settings/Settings.h"
#include "src/platform/LogEvent.h"

class ServerLogManager {
public:
    struct Keys {
        static constexpr const char* KEY_MAIN_QUEUE = "KEY_MAIN_QUEUE";
    };
    static constexpr int32_t MAX_QUEUE_SIZE = 2000;
    static constexpr const char* kUploadTimeoutSetting = "server_log_upload_timeout_seconds";
    static constexpr double kDefaultUploadTimeoutSeconds = 30;
    static constexpr double kQuitUploadWaitSeconds = 2;

    static inline int64_t reportThreshold = 100;
    // The report timer's length in seconds (50 hours).
    static inline int64_t reportInterval = 180000;

    // Load, then TryReport; once per process.
    static void Init();
    // Appends to the main queue (dropped when it is full) and runs TryReport.
    static void Log(LogEvent e);
    // Appends to the reporting queue (no limit) and starts a report.
    static void ForceLog(LogEvent e);
    // A report when both queues together hold reportThreshold records.
    static void TryReport();
    // Starts one upload unless one is under way or nothing waits; returns at once.
    static void Report(bool needSave);
    // At every move to the background, after the save pass: a report that saves when the identity
    // is ready, else Save.
    static void OnAppPause();
    // At quit, once every quit log is written: an upload still in flight gets at most
    // kQuitUploadWaitSeconds for its reply, then Save stores what was not delivered, so the next
    // launch sends no record twice.
    static void OnAppQuit();
    static void Load();
    static void Save();
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
    static void RefreshTimer();

    static void UseSettings(const Engine::Settings& settings);
    static void SetUploadTimeoutSeconds(double seconds) { state().uploadTimeoutSeconds = seconds; }

    static bool isInitialized() { return state().isInitialized; }
    static bool isReporting() { return state().isReporting; }
    static const std::deque<LogEvent>& MainQueue() { return state().mQueue; }
    static const std::deque<LogEvent>& ReportingQueue() { return state().reportingQueue; }
    // Every record not yet delivered: the reporting queue, then the main queue.
    static std::vector<LogEvent> Pending();
    // Forgets both queues, the timer and every flag, as a new process starts (tests).
    static void ResetState();

private:
    struct State {
        std::deque<LogEvent> mQueue;
        std::deque<LogEvent> reportingQueue;
        bool isInitialized = false;
        bool isLoaded = false;
        bool isReporting = false;
        // The stored queue was last written with records in it.
        bool storedRecords = false;
        double uploadTimeoutSeconds = kDefaultUploadTimeoutSeconds;
        uint64_t generation = 0; // bumped by ResetState: an upload of an earlier one is ignored
        Engine::Disposable timer;
    };
    static State& state();

    static Engine::Task<void> Upload(bool needSave, uint64_t generation);
    static std::string BuildBody(size_t batchSize);
    static size_t FillBatch();
    static void AfterUpload(bool delivered, size_t batchSize, bool needSave);
};
