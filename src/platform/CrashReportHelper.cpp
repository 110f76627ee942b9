/*
 * Passes errors and log lines to the crash-reporting service, and drops them while isAvailable is
 * unset. Install hooks LogNonFatalCrash into the error funnel; Describe then turns the exception
 * into a report. Init only waits for the platform check and hands over the user id; it does not
 * set isAvailable.
 */
#include "src/platform/CrashReportHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "sdk/platform/SdkServices.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AppPlatformHelper.h"

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so std::free must release it.
    // "St13runtime_error" becomes "std::runtime_error"; a name that cannot be demangled is
    // returned unchanged.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : name;
}

// The report of one error: its type and message.
Sdk::AppPlatform::CrashReport Describe(std::exception_ptr error) {
    Sdk::AppPlatform::CrashReport report;
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again and caught by kind.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report.type = Demangle(typeid(e).name());
        report.message = e.what();
    } catch (...) {
        // A thrown int has no what(), but its type can still be named.
        const std::type_info* type = abi::__cxa_current_exception_type();
        report.type = type ? Demangle(type->name()) : "unknown";
    }
    return report;
}

} // namespace

void CrashReportHelper::Install() {
    Pelk::Global::ExceptionHelper::SetCrashReporter(&CrashReportHelper::LogNonFatalCrash);
}

Engine::Task<void> CrashReportHelper::Init() {
    try {
        AppPlatformHelper::Init();
        co_await AppPlatformHelper::WaitInitFinish();
        // Tells that the check ended, even when the SDK is unavailable.
        InitFinished = true;
        if (AppPlatformHelper::isAvailable && Pelk::Global::UDIDManager::IsReady())
            if (auto service = Sdk::Services::Current().crashReporting)
                service->SetUserId(Pelk::Global::UDIDManager::UDID());
    } catch (...) {
        // Crash reporting starts without a user id.
    }
}

void CrashReportHelper::Log(const std::string& message) {
    if (!isAvailable) return;
    try {
        if (auto service = Sdk::Services::Current().crashReporting) service->Log(message);
    } catch (...) {}
}

void CrashReportHelper::LogNonFatalCrash(std::exception_ptr error) {
    // Rethrowing a null pointer is undefined, so it must stop here.
    if (!error || !isAvailable) return;
    try {
        if (auto service = Sdk::Services::Current().crashReporting)
            service->RecordException(Describe(error));
    } catch (...) {
        // A report that cannot be sent is lost; the caller goes on.
    }
}
