#pragma once
// RequestSet: the load of one key at the cacher front: the web request in flight for it (none until
// one starts) and the requests waiting for its result, in arrival order (the first started the
// load). Each set has a generation of its own, so a transfer started for one load never delivers to
// a later load of the same key. Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "src/webcache/Request.h"
#include "src/webcache/Task.h"

namespace Engine {
class WebRequest;
}

namespace Brask::Tools::UWebCache {

struct RequestSet {
    std::shared_ptr<Engine::WebRequest> WebRequest;
    std::vector<std::shared_ptr<Request>> Requests;
    std::uint64_t Generation = 0;
    // The load asked the web again, without validators, after a 304 that had nothing cached to
    // serve; a second such 304 fails the load.
    bool RefetchedAfterNotModified = false;
    // The web-limiter task of this load while it waits for a place; none once it has started.
    // Weak: the task's source holds this set.
    std::weak_ptr<Task> QueuedWebTask;
};

} // namespace Brask::Tools::UWebCache
