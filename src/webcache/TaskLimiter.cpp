/*
 * Queues tasks and starts them in arrival order while places are free. A started task holds its
 * place in `_working` until its done callback erases its number.
 */
#include "src/webcache/TaskLimiter.h"

#include <algorithm>

namespace Brask::Tools::UWebCache {

TaskLimiter::TaskLimiter(TaskDoneEventHandler starter)
    : _task(std::move(starter)), _self(std::make_shared<TaskLimiter*>(this)) {}

std::shared_ptr<Task> TaskLimiter::Push(TaskSource source, Task::ProgressCallback progress,
                                        Task::DoneCallback done) {
    auto task = std::make_shared<Task>(std::move(source), std::move(progress), std::move(done));
    _tasks.push_back(task);
    return task;
}

bool TaskLimiter::Remove(const std::shared_ptr<Task>& task) {
    auto it = std::find(_tasks.begin(), _tasks.end(), task);
    if (it == _tasks.end()) return false;
    _tasks.erase(it);
    return true;
}

void TaskLimiter::Update() {
    // Signed on purpose: with capacity 2 and 5 tasks running the result is -3, and nothing starts.
    std::int64_t free =
        static_cast<std::int64_t>(_capacity) - static_cast<std::int64_t>(_working.size());
    while (free > 0 && !_tasks.empty()) {
        auto task = _tasks.front();
        _tasks.pop_front();
        const std::uint64_t key = ++_started;
        // Recorded before the starter runs, because the starter may call done at once and the
        // erase must find the entry.
        _working[key] = task;
        --free;
        if (!_task) continue;
        std::weak_ptr<TaskLimiter*> self = _self;
        _task(task, [self, key]() {
            if (auto limiter = self.lock()) (*limiter)->_working.erase(key);
        });
    }
}

} // namespace Brask::Tools::UWebCache
