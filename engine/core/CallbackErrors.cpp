/*
 * Routes each reported exception through one process-wide atomic pointer to a sink, with standard
 * error as the fallback for a null pointer, an empty function or a sink that throws. The pointer
 * owns nothing, so a sink must outlive its installation and any call still running.
 */
#include "engine/core/CallbackErrors.h"

#include <atomic>
#include <cstdio>

namespace Engine {

namespace {

std::atomic<const CallbackErrorSink*> g_sink{nullptr};

void WriteToStandardError(const std::exception_ptr& error) noexcept {
    try {
        // An exception_ptr gives no direct access to its object; rethrowing it is how what() is
        // reached.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine: a callback failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "engine: a callback failed with an error of an unknown type\n");
    }
}

} // namespace

void ReportCallbackError(std::exception_ptr error) noexcept {
    if (!error) return;
    const CallbackErrorSink* sink = g_sink.load(std::memory_order_acquire);
    if (!sink || !*sink) {
        WriteToStandardError(error);
        return;
    }
    try {
        (*sink)(error);
    } catch (...) {
        // The sink itself failed: the error must still not be lost.
        WriteToStandardError(error);
    }
}

namespace detail {
const CallbackErrorSink* ExchangeCallbackErrorSink(const CallbackErrorSink* sink) noexcept {
    return g_sink.exchange(sink, std::memory_order_acq_rel);
}
} // namespace detail

} // namespace Engine
