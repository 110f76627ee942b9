#pragma once
// The awaitable-task library in one include: tasks, waits on the player loop, cancellation,
// combinators and the thread pool.
#include "engine/async/CancellationToken.h"
#include "engine/async/Exceptions.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/ThreadPool.h"
#include "engine/async/WhenAll.h"
