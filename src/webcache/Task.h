#pragma once
// Task: one unit of work of a TaskLimiter, serving one source (a request). Main thread.
#include <functional>
#include <memory>
#include <utility>

#include "src/webcache/TaskResult.h"

namespace Brask::Tools::UWebCache {

// The request a task serves, passed back to its callbacks.
using TaskSource = std::shared_ptr<void>;

class Task {
public:
    using ProgressCallback = std::function<void(const TaskSource& source, float progress)>;
    using DoneCallback = std::function<void(const TaskSource& source, const TaskResult& result)>;

    Task(TaskSource source, ProgressCallback progress, DoneCallback done)
        : Source(std::move(source)), _progress(std::move(progress)), _done(std::move(done)) {}

    TaskSource Source;

    void OnProgress(const TaskSource& source, float progress) const {
        if (_progress) _progress(source, progress);
    }
    void OnDone(const TaskSource& source, const TaskResult& result) const {
        if (_done) _done(source, result);
    }

private:
    ProgressCallback _progress;
    DoneCallback _done;
};

} // namespace Brask::Tools::UWebCache
