#pragma once
// Pelk::Global::WrappedError: an error that carries the error it was made from. The HTTP request error of
// the network layer (ErrorInfo) implements it, so that the error funnel can look inside without
// depending on that layer.
#include <exception>

namespace Pelk::Global {

class WrappedError {
public:
    virtual ~WrappedError() = default;
    // The wrapped error; null when none is set.
    virtual std::exception_ptr BaseException() const = 0;
    // True when the wrapped error is one of the two fixed markers of a missing or a cancelled reply
    // (compared by identity), which are outcomes rather than faults.
    virtual bool WrapsNoResponseOrCancel() const = 0;
};

} // namespace Pelk::Global
