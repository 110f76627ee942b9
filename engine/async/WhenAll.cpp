/*
 * Both combinators hang a continuation on each input task and suspend on a TaskCompletionSource
 * that those continuations complete.
 */
#include "engine/async/WhenAll.h"

namespace Engine {

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    struct Shared {
        size_t remaining;
        TaskCompletionSource<void> done;
    };
    auto shared = std::make_shared<Shared>();
    // Set before the loop, because ContinueWith runs at once for a finished task.
    shared->remaining = tasks.size();
    if (tasks.empty()) co_return;
    for (auto& t : tasks) {
        t.ContinueWith([shared, st = t.State().get()] { // raw: the state runs its own continuations
            if (st->error) {
                // The first error wins; a failed task never lowers remaining, so success can't
                // follow.
                shared->done.TrySetException(st->error);
                return;
            }
            if (--shared->remaining == 0) shared->done.TrySetResult();
        });
    }
    co_await shared->done.GetTask();
}

Task<int> WhenAny(std::vector<Task<void>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny of no tasks");
    TaskCompletionSource<int> first;
    for (size_t i = 0; i < tasks.size(); ++i)
        tasks[i].ContinueWith([first, i]() mutable { first.TrySetResult(static_cast<int>(i)); });
    int index = co_await first.GetTask();
    // The winner is already done, so this only rethrows its error.
    co_await tasks[static_cast<size_t>(index)];
    co_return index;
}

} // namespace Engine
