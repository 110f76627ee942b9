#pragma once
// Pelk::Global::AggregateException: several errors reported as one (work that waited on many tasks);
// the error funnel handles each inner error on its own.
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Pelk::Global {

class AggregateException : public std::runtime_error {
public:
    explicit AggregateException(std::vector<std::exception_ptr> innerExceptions)
        : std::runtime_error("one or more errors occurred"),
          InnerExceptions(std::move(innerExceptions)) {}

    std::vector<std::exception_ptr> InnerExceptions;
};

} // namespace Pelk::Global
