#include "src/platform/CrashReportHelper.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/app/Application.h"
#include "engine/json/Json.h"
#include "src/foundation/ExceptionHelper.h"

namespace {

std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

std::filesystem::path& reportFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The folder set, else the persistent data folder. Called under the lock.
std::filesystem::path Folder() {
    if (!reportFolder().empty()) return reportFolder();
    return Engine::Application::persistentDataPath();
}

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : name;
}

// The report of one error: its type and message.
Engine::Json Describe(std::exception_ptr error) {
    Engine::Json report = Engine::Json::object();
    report["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report["type"] = Demangle(typeid(e).name());
        report["message"] = e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        report["type"] = type ? Demangle(type->name()) : "unknown";
        report["message"] = "";
    }
    return report;
}

} // namespace

void CrashReportHelper::Install() {
    Pelk::Global::ExceptionHelper::SetCrashReporter(&CrashReportHelper::LogNonFatalCrash);
}

void CrashReportHelper::SetReportFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> guard(fileLock());
    reportFolder() = folder;
}

std::filesystem::path CrashReportHelper::ReportFile() {
    std::lock_guard<std::mutex> guard(fileLock());
    return Folder() / ReportFileName;
}

void CrashReportHelper::LogNonFatalCrash(std::exception_ptr error) {
    if (!error) return;
    try {
        const std::string line = Engine::DumpJson(Describe(error)) + "\n";
        std::lock_guard<std::mutex> guard(fileLock());
        const std::filesystem::path folder = Folder();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::ofstream(folder / ReportFileName, std::ios::app | std::ios::binary) << line;
    } catch (...) {
        // A report that cannot be written is lost; the caller goes on.
    }
}
