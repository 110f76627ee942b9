#pragma once
// Engine::ReportCallbackError and Engine::RunContained: what becomes of an exception thrown by a
// callback the engine runs (a behaviour's phase, posted work, a hook, an event handler, a timer,
// a tween callback, a wait condition, a forgotten task). The engine never lets it end the frame or
// the process: it goes to the error sink of the current runtime (Runtime::SetErrorSink), and the
// engine carries on with the next callback. Without a runtime, or before a sink is set, the error
// is written to standard error. Any thread; the sink is called on the thread that caught the error.
#include <exception>
#include <functional>

namespace Engine {

using CallbackErrorSink = std::function<void(std::exception_ptr)>;

// Hands the error to the current sink; never throws, not even when the sink does.
void ReportCallbackError(std::exception_ptr error) noexcept;

// Runs fn; an exception it throws is reported and goes no further. True when fn returned.
template <class Fn> bool RunContained(Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        ReportCallbackError(std::current_exception());
        return false;
    }
}

namespace detail {
// The runtime installs its sink while it is current and puts the previous one back as it ends.
// Returns the sink that was current.
const CallbackErrorSink* ExchangeCallbackErrorSink(const CallbackErrorSink* sink) noexcept;
} // namespace detail

} // namespace Engine
