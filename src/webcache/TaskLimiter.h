#pragma once
// TaskLimiter: runs at most Capacity tasks at once, first in first out. Push queues a task; Update,
// called once per frame by the owner, starts waiting tasks while places are free. The starter gets
// each task with a done callback that frees the task's place; it must call it once on every path
// (later calls do nothing). Tasks in flight are keyed by the task itself, so two tasks for one
// source each hold their own place. Main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "src/webcache/Task.h"

namespace Brask::Tools::UWebCache {

class TaskLimiter {
public:
    using TaskDone = std::function<void()>;
    using TaskDoneEventHandler =
        std::function<void(const std::shared_ptr<Task>& task, TaskDone done)>;

    explicit TaskLimiter(TaskDoneEventHandler starter);

    std::int32_t Capacity() const { return _capacity; }
    void SetCapacity(std::int32_t capacity) { _capacity = capacity; }

    std::shared_ptr<Task> Push(TaskSource source, Task::ProgressCallback progress = {},
                               Task::DoneCallback done = {});
    void Update();
    // Drops a task that is still waiting; true when it was. A started task is not affected.
    bool Remove(const std::shared_ptr<Task>& task);

    std::size_t WaitingCount() const { return _tasks.size(); }
    std::size_t WorkingCount() const { return _working.size(); }

private:
    std::int32_t _capacity = 10;
    std::deque<std::shared_ptr<Task>> _tasks;
    // Tasks in flight by the number each got when it started, never reused.
    std::map<std::uint64_t, std::shared_ptr<Task>> _working;
    std::uint64_t _started = 0;
    TaskDoneEventHandler _task;
    // Done callbacks may outlive the limiter; they check this first.
    std::shared_ptr<TaskLimiter*> _self;
};

} // namespace Brask::Tools::UWebCache
