/*
 * Shares one state between a source and its tokens: Register adds callbacks to it, and Cancel sets
 * the flag and runs them in order of registration.
 */
#include "engine/async/CancellationToken.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace Engine {

unsigned long CancellationToken::Register(std::function<void()> fn) const {
    if (!state_) return 0;
    if (state_->cancelled) {
        fn();
        return 0;
    }
    // Ids start at 1, leaving 0 to mean that nothing was kept to unregister.
    unsigned long id = ++state_->nextId;
    state_->callbacks.push_back({id, std::move(fn)});
    return id;
}

void CancellationToken::Unregister(unsigned long id) const {
    if (!state_) return;
    auto& cb = state_->callbacks;
    cb.erase(std::remove_if(cb.begin(), cb.end(), [id](auto& e) { return e.first == id; }),
             cb.end());
}

void CancellationTokenSource::Cancel() {
    if (state_->cancelled) return;
    state_->cancelled = true;
    // Taken out before they run, so a callback may call Register or Unregister without disturbing
    // this loop.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& [id, fn] : callbacks) fn();
}

CancellationToken GetCancellationTokenOnDestroy(Object& object) {
    auto& slot = object.LifeState()->destroyCancellation;
    // One source per object, made on first request and shared by later tokens.
    if (!slot) {
        auto source = std::make_shared<CancellationTokenSource>();
        object.OnDestroyed([source] { source->Cancel(); });
        slot = source;
    }
    return static_cast<CancellationTokenSource*>(slot.get())->Token();
}

} // namespace Engine
