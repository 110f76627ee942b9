/*
 * Hands a stored timer description to the current TimerService, leaving the description unchanged
 * for further subscriptions.
 */
#include "engine/rx/TimerObservable.h"

#include "engine/rx/TimerService.h"

namespace Engine {

Disposable TimerObservable::Subscribe(std::function<void(long)> onTick) const {
    return TimerService::Current().Start(due_, period_, kind_, std::move(onTick));
}

Disposable TimerObservable::Subscribe(std::function<void()> onTick) const {
    return Subscribe(std::function<void(long)>([tick = std::move(onTick)](long) {
        // The wrapper is never empty itself, so an empty callback has to be caught here on each
        // tick.
        if (tick) tick();
    }));
}

} // namespace Engine
