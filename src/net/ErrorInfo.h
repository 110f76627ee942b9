#pragma once
// Pelk::Network::ErrorInfo: the error of an HTTP request as callers see it: a text for the player,
// an optional server error code and address, and the error it wraps. Made only through Create;
// two fixed instances mark a missing and a cancelled reply (compared by their wrapped error).
// Copies share the wrapped error. Main thread only (the fixed instances are made on first use).
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/foundation/WrappedError.h"

namespace Pelk::Network {

class ErrorInfo : public std::exception, public Pelk::Global::WrappedError {
public:
    // The wrapped errors of the two fixed instances; both carry no text.
    class NoResponseExceptionModel : public std::runtime_error {
    public:
        NoResponseExceptionModel() : std::runtime_error("") {}
        explicit NoResponseExceptionModel(const std::string& message)
            : std::runtime_error(message) {}
    };
    class CancelResponseExceptionModel : public std::runtime_error {
    public:
        CancelResponseExceptionModel() : std::runtime_error("") {}
        explicit CancelResponseExceptionModel(const std::string& message)
            : std::runtime_error(message) {}
    };

    std::string ErrorMsg;
    std::optional<int32_t> ErrorCode;
    std::optional<std::string> OpenURL;

    // None for a null error. The text is the error's message, or the localized "error_default"
    // when it has none.
    static std::optional<ErrorInfo> Create(std::exception_ptr exception,
                                           std::optional<int32_t> errorCode = std::nullopt,
                                           std::optional<std::string> openURL = std::nullopt);
    // None for an empty or missing text; otherwise the above over a plain error with that text.
    static std::optional<ErrorInfo> Create(const std::optional<std::string>& exceptionStr,
                                           std::optional<int32_t> errorCode = std::nullopt,
                                           std::optional<std::string> openURL = std::nullopt);

    static const std::exception_ptr& NoResponseException();
    static const std::exception_ptr& CancelResponseException();
    static const ErrorInfo& NoResponseErrorInfo();
    static const ErrorInfo& CancelResponseErrorInfo();

    // The localized text of a key; installed by the localization manager. Without it the key
    // itself is the text.
    using Localizer = std::function<std::string(std::string_view key)>;
    static void SetLocalizer(Localizer localizer);

    const char* what() const noexcept override { return ErrorMsg.c_str(); }
    std::exception_ptr BaseException() const override { return baseException; }
    bool WrapsNoResponseOrCancel() const override;

private:
    ErrorInfo() = default;
    std::exception_ptr baseException;
};

} // namespace Pelk::Network
