/*
 * Turns an exception or a plain text into an error value with a displayable message, keeping the
 * original exception inside. Both Create overloads end in the exception one, which picks the
 * message. The missing and cancelled replies are function-local statics built on one shared
 * exception each, and WrapsNoResponseOrCancel recognises them by that identity.
 */
#include "src/net/ErrorInfo.h"

#include <utility>

namespace Pelk::Network {

namespace {

ErrorInfo::Localizer& localizer() {
    static ErrorInfo::Localizer held;
    return held;
}

// The pointer must not be null, which Create checks first. Rethrowing is how the message is
// reached; an exception not derived from std::exception gives an empty text and so the default
// message.
std::string MessageOf(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

} // namespace

void ErrorInfo::SetLocalizer(Localizer value) { localizer() = std::move(value); }

std::optional<ErrorInfo> ErrorInfo::Create(std::exception_ptr exception,
                                           std::optional<int32_t> errorCode,
                                           std::optional<std::string> openURL) {
    if (!exception) return std::nullopt;
    ErrorInfo info;
    info.ErrorMsg = MessageOf(exception);
    if (info.ErrorMsg.empty())
        info.ErrorMsg = localizer() ? localizer()("error_default") : std::string("error_default");
    info.ErrorCode = errorCode;
    info.OpenURL = std::move(openURL);
    info.baseException = std::move(exception);
    return info;
}

std::optional<ErrorInfo> ErrorInfo::Create(const std::optional<std::string>& exceptionStr,
                                           std::optional<int32_t> errorCode,
                                           std::optional<std::string> openURL) {
    if (!exceptionStr || exceptionStr->empty()) return std::nullopt;
    return Create(std::make_exception_ptr(std::runtime_error(*exceptionStr)), errorCode,
                  std::move(openURL));
}

const std::exception_ptr& ErrorInfo::NoResponseException() {
    // Made once, because exception pointers compare equal only when they refer to the same
    // exception object. A NoResponseExceptionModel created elsewhere would not match.
    static const std::exception_ptr made = std::make_exception_ptr(NoResponseExceptionModel());
    return made;
}

const std::exception_ptr& ErrorInfo::CancelResponseException() {
    static const std::exception_ptr made = std::make_exception_ptr(CancelResponseExceptionModel());
    return made;
}

const ErrorInfo& ErrorInfo::NoResponseErrorInfo() {
    // The exception is never null, so Create always has a value here. Its empty text selects the
    // default message, which is localized on first use and stays as it was then, even if the
    // localizer changes later.
    static const ErrorInfo made = *Create(NoResponseException());
    return made;
}

const ErrorInfo& ErrorInfo::CancelResponseErrorInfo() {
    static const ErrorInfo made = *Create(CancelResponseException());
    return made;
}

bool ErrorInfo::WrapsNoResponseOrCancel() const {
    // Copies of the fixed instances match too, since they share the same exception object.
    return baseException &&
           (baseException == NoResponseException() || baseException == CancelResponseException());
}

} // namespace Pelk::Network
