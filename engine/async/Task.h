#pragma once
// Engine::Task<T>: a C++20 coroutine that starts at once and runs on the main thread.
// Await it with co_await (its value or its exception reaches the awaiting caller), or start it
// and let it run with Forget() (an exception then goes to the unhandled-error hook).
// Tasks are cheap shared handles; copying one shares the same result.
//
// Lifetime: a coroutine frame ends when the coroutine returns. A coroutine whose first argument
// is an engine object (a member coroutine of a component or game object, whose first argument is
// its `this`) is bound to that object: once the object is destroyed, the frame is destroyed at
// its next resumption (or in the next Tasks phase, if it waits on a task), never resumed, and
// its task ends with OperationCanceledException, so whoever awaits it sees the cancellation
// (a forgotten one reports nothing). A lambda coroutine is free: bind it to an object with
// GetCancellationTokenOnDestroy. Frames still suspended when the runtime shuts down are
// destroyed then (see DestroySuspendedTasks), never resumed.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Exceptions.h"
#include "engine/async/FrameRef.h"
#include "engine/core/CallbackErrors.h"
#include "engine/core/Object.h"

namespace Engine {

// Receives errors of forgotten tasks. Without one they go to the runtime's error sink
// (ReportCallbackError).
using UnhandledTaskErrorHandler = std::function<void(std::exception_ptr)>;
void SetUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler);
void ReportUnhandledTaskError(std::exception_ptr error);

// Destroys every coroutine frame that is still suspended. Called by the runtime as it ends.
void DestroySuspendedTasks();
// Number of coroutine frames alive now (suspended or running).
size_t LiveTaskFrames();

namespace detail {

struct TaskStateBase {
    bool done = false;
    bool forgotten = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;

    void Finish(bool reportIfForgotten = true) {
        done = true;
        auto conts = std::move(continuations);
        continuations.clear();
        if (reportIfForgotten && forgotten && error) ReportUnhandledTaskError(error);
        for (auto& c : conts) RunContained(c);
    }
    // Ends the task of a frame destroyed with its owner. A forgotten task reports nothing: for a
    // coroutine bound to an object, this is the expected end.
    void Cancel() {
        if (done) return;
        error = std::make_exception_ptr(
            OperationCanceledException("the object that started the task was destroyed"));
        Finish(false);
    }
    void OnDone(std::function<void()> fn) {
        if (done)
            RunContained(fn);
        else
            continuations.push_back(std::move(fn));
    }
};

template <class T> struct TaskState : TaskStateBase {
    std::optional<T> value;
    T Take() {
        if (error) std::rethrow_exception(error);
        return *value;
    }
};

template <> struct TaskState<void> : TaskStateBase {
    void Take() {
        if (error) std::rethrow_exception(error);
    }
};

template <class T> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }
};

} // namespace detail

template <class T = void> class Task;

namespace detail {
template <class T, class Derived> struct TaskPromise : PromiseBase<T> {
    TaskPromise() { Begin(nullptr); }
    // The coroutine's arguments, a member coroutine's object first: an engine object there
    // binds the frame to that object's life.
    template <class First, class... Rest> TaskPromise(First& first, Rest&...) {
        using Plain = std::remove_cv_t<First>;
        if constexpr (std::is_base_of_v<Object, Plain>)
            Begin(const_cast<Plain*>(&first));
        else
            Begin(nullptr);
    }
    ~TaskPromise() { EndFrame(*life); }

    std::shared_ptr<FrameLife> life;

    struct Final {
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<Derived> h) noexcept {
            auto st = h.promise().state;
            h.destroy();
            st->Finish();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }

private:
    void Begin(Object* owner) {
        auto handle = std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this));
        life = BeginFrame(handle, this->state, owner);
    }
};
} // namespace detail

template <class T> class Task {
public:
    struct promise_type : detail::TaskPromise<T, promise_type> {
        using detail::TaskPromise<T, promise_type>::TaskPromise;
        Task get_return_object() { return Task(this->state); }
        template <class U> void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    bool valid() const { return state_ != nullptr; }
    std::exception_ptr Error() const { return state_ ? state_->error : nullptr; }
    // The result of a completed task (rethrows its error); throws std::logic_error while it runs.
    T Result() const {
        if (!IsCompleted()) throw std::logic_error("the task has not completed");
        return state_->Take();
    }
    // Start and let run: the result is dropped and an error goes to the unhandled-error hook.
    void Forget() const {
        if (!state_) return;
        state_->forgotten = true;
        if (state_->done && state_->error) ReportUnhandledTaskError(state_->error);
    }
    // Runs fn once the task has finished (at once if it has).
    void ContinueWith(std::function<void()> fn) const { state_->OnDone(std::move(fn)); }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) {
            state->continuations.push_back([frame = FrameRef(h)] { frame.Resume(); });
        }
        T await_resume() { return state->Take(); }
    };
    Awaiter operator co_await() const {
        if (!state_) throw std::logic_error("awaiting an empty task");
        return Awaiter{state_};
    }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <> struct Task<void>::promise_type : detail::TaskPromise<void, Task<void>::promise_type> {
    using detail::TaskPromise<void, Task<void>::promise_type>::TaskPromise;
    Task<void> get_return_object() { return Task<void>(this->state); }
    void return_void() {}
};

// A task finished at once with a value (or without one).
template <class T> Task<T> FromResult(T value) {
    auto st = std::make_shared<detail::TaskState<T>>();
    st->value.emplace(std::move(value));
    st->done = true;
    return Task<T>(st);
}
Task<void> CompletedTask();
template <class T = void> Task<T> FromException(std::exception_ptr error) {
    auto st = std::make_shared<detail::TaskState<T>>();
    st->error = error;
    st->done = true;
    return Task<T>(st);
}

// A task completed by hand (a callback-style API turned into an awaitable).
template <class T = void> class TaskCompletionSource {
public:
    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->done; }
    template <class U = T> bool TrySetResult(U&& value) requires(!std::is_void_v<T>) {
        if (state_->done) return false;
        state_->value.emplace(std::forward<U>(value));
        state_->Finish();
        return true;
    }
    bool TrySetResult() requires(std::is_void_v<T>) {
        if (state_->done) return false;
        state_->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (state_->done) return false;
        state_->error = error;
        state_->Finish();
        return true;
    }
    bool TrySetCanceled();

private:
    std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

template <class T> bool TaskCompletionSource<T>::TrySetCanceled() {
    return TrySetException(std::make_exception_ptr(OperationCanceledException()));
}
} // namespace Engine
