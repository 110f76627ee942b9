#pragma once
// Errors that travel through awaited tasks.
#include <stdexcept>
#include <string>

namespace Engine {

// The awaited work was cancelled (its token fired, or its owner was destroyed).
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("the operation was cancelled") {}
    explicit OperationCanceledException(const std::string& what) : std::runtime_error(what) {}
};

// The awaited work did not finish within its time-out.
class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("the operation timed out") {}
    explicit TimeoutException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Engine
