#pragma once
// Sends an engine web request and runs the runtime's frames, sleeping in the transfer service's wait
// between them, until its completion was delivered. True when it succeeded. Main thread.
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"

namespace Bench {

inline bool SendAndWait(Engine::Runtime& runtime, Engine::WebRequest& request) {
    Engine::WebRequestService& service = Engine::WebRequestService::Current();
    bool done = false;
    request.OnCompleted([&](Engine::WebRequest&) { done = true; });
    request.Send();
    while (!done) {
        service.Wait(0.01);
        runtime.RunFrames(1);
    }
    return request.result() == Engine::WebRequestResult::Success;
}

} // namespace Bench
