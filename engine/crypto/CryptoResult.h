#pragma once
// The outcome of a crypto operation that can fail on its input: a value, or an error text that says
// what was wrong with the input. Error texts never contain key or plaintext material.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

template <typename T> class CryptoResult {
public:
    static CryptoResult Success(T value) { return CryptoResult(std::move(value), {}); }
    static CryptoResult Failure(std::string error) {
        return CryptoResult(std::nullopt, std::move(error));
    }

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }

    // The value; calling it on a failure is a programmer error.
    const T& Value() const& {
        assert(Ok());
        return *value_;
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*value_);
    }
    // Empty on success.
    const std::string& Error() const { return error_; }

private:
    CryptoResult(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

} // namespace Engine
