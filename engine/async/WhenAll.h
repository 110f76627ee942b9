#pragma once
// Combinators over tasks: WhenAll (every task), WhenAny (the first to finish) and Timeout.
// An error of a task fails WhenAll at once; the other tasks go on running.
#include <memory>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

namespace Engine {

Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... Ts> Task<void> WhenAll(Task<void> first, Ts... rest) {
    return WhenAll(std::vector<Task<void>>{std::move(first), std::move(rest)...});
}

template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<Task<void>> waits;
    for (auto& t : tasks) {
        TaskCompletionSource<void> done;
        t.ContinueWith([done, st = t.State().get()]() mutable {
            if (st->error)
                done.TrySetException(st->error);
            else
                done.TrySetResult();
        });
        waits.push_back(done.GetTask());
    }
    co_await WhenAll(std::move(waits));
    std::vector<T> out;
    for (auto& t : tasks) out.push_back(t.Result());
    co_return out;
}

// The index of the first task to finish; its error (if any) is thrown.
Task<int> WhenAny(std::vector<Task<void>> tasks);

// The task's result, or TimeoutException when it runs longer than seconds (the task goes on).
template <class T>
Task<T> Timeout(Task<T> task, double seconds, TimeKind kind = TimeKind::Unscaled) {
    TaskCompletionSource<int> first;
    CancellationTokenSource stopTimer;
    task.ContinueWith([first]() mutable { first.TrySetResult(0); });
    [](double s, TimeKind k, CancellationToken token,
       TaskCompletionSource<int> first) -> Task<void> {
        try {
            co_await Delay(s, k, token);
            first.TrySetResult(1);
        } catch (const OperationCanceledException&) {}
    }(seconds, kind, stopTimer.Token(), first)
                                               .Forget();
    int winner = co_await first.GetTask();
    stopTimer.Cancel();
    if (winner == 1) throw TimeoutException();
    co_return co_await task;
}

} // namespace Engine
