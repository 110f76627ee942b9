#pragma once
// Pelk::Network::Response<T>: what a caller of the HTTP pipeline receives: the data, or none, and
// the error, or none. HasError is true when the error carries a non-zero code or the data is
// missing, so an error text without a code counts only when data is missing as well.
#include <optional>
#include <utility>

#include "src/net/ErrorInfo.h"

namespace Pelk::Network {

template <class T> class Response {
public:
    std::optional<T> Data;
    std::optional<ErrorInfo> CurrentErrorInfo;

    Response(std::optional<T> data, std::optional<ErrorInfo> errorInfo)
        : Data(std::move(data)), CurrentErrorInfo(std::move(errorInfo)) {}

    bool HasError() const {
        const bool coded =
            CurrentErrorInfo && CurrentErrorInfo->ErrorCode && *CurrentErrorInfo->ErrorCode != 0;
        return coded || !Data.has_value();
    }
};

} // namespace Pelk::Network
