#include "engine/tween/TweenPool.h"

#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed slot is poisoned until it is handed out again, so that the address sanitizer still
// reports a use of a freed tween although its memory stays with the pool.
#define POMVEX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POMVEX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POMVEX_POISON(p, n) ((void)(p), (void)(n))
#define POMVEX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine::detail {

TweenPool::~TweenPool() {
    for (void* chunk : chunks_) {
        POMVEX_UNPOISON(chunk, kChunkBytes);
        ::operator delete (chunk, std::align_val_t{kSlotUnit});
    }
}

void TweenPool::Release() {
    released_ = true;
    if (live_ == 0) delete this;
}

void* TweenPool::Carve(std::size_t slotBytes) {
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < slotBytes) {
        // The rest of the newest chunk (less than a slot of this size) stays unused.
        chunks_.reserve(chunks_.size() + 1);
        auto* chunk =
            static_cast<std::byte*>(::operator new (kChunkBytes, std::align_val_t{kSlotUnit}));
        chunks_.push_back(chunk);
        POMVEX_POISON(chunk, kChunkBytes);
        next_ = chunk;
        end_ = chunk + kChunkBytes;
    }
    void* slot = next_;
    next_ += slotBytes;
    return slot;
}

void* TweenPool::Allocate(std::size_t bytes, std::size_t alignment) {
    if (!Pooled(bytes, alignment)) return ::operator new (bytes, std::align_val_t{alignment});
    const std::size_t c = ClassOf(bytes);
    const std::size_t slotBytes = (c + 1) * kSlotUnit;
    void* slot;
    if (FreeSlot* reused = free_[c]) {
        POMVEX_UNPOISON(reused, sizeof(FreeSlot));
        free_[c] = reused->next;
        slot = reused;
    } else {
        slot = Carve(slotBytes);
    }
    POMVEX_UNPOISON(slot, slotBytes);
    ++live_;
    return slot;
}

void TweenPool::Deallocate(void* slot, std::size_t bytes, std::size_t alignment) noexcept {
    if (!Pooled(bytes, alignment)) {
        ::operator delete (slot, std::align_val_t{alignment});
        return;
    }
    const std::size_t c = ClassOf(bytes);
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->next = free_[c];
    free_[c] = freed;
    POMVEX_POISON(slot, (c + 1) * kSlotUnit);
    assert(live_ > 0);
    if (--live_ == 0 && released_) delete this;
}

} // namespace Engine::detail
