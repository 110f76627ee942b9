#pragma once
// Engine::detail::TweenPool: the memory of one manager's tweens and sequences, handed out from
// large chunks in the order the tweens are made. The manager's frame pass walks its tweens in
// that same order, so it reads memory front to back instead of jumping between objects spread
// over the heap among game objects and components; freed slots are reused by tweens of the same
// size. A slot is freed when the last handle to its tween is gone, which may be after the manager
// itself: the pool lives on until then. Main thread only.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Engine::detail {

class TweenPool {
public:
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    // A pool for a new owner. The owner calls Release() instead of deleting it.
    static TweenPool* Create() { return new TweenPool(); }
    // The owner is done with the pool; it is deleted once its last slot is freed.
    void Release();

    void* Allocate(std::size_t bytes, std::size_t alignment);
    void Deallocate(void* slot, std::size_t bytes, std::size_t alignment) noexcept;

private:
    TweenPool() = default;
    ~TweenPool();

    static constexpr std::size_t kSlotUnit = 64;   // one cache line
    static constexpr std::size_t kSlotClasses = 8; // slots of up to 8 cache lines come from chunks
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    struct FreeSlot {
        FreeSlot* next;
    };
    static std::size_t ClassOf(std::size_t bytes) {
        return (bytes + kSlotUnit - 1) / kSlotUnit - 1;
    }
    static bool Pooled(std::size_t bytes, std::size_t alignment) {
        return bytes > 0 && ClassOf(bytes) < kSlotClasses && alignment <= kSlotUnit;
    }
    void* Carve(std::size_t slotBytes);

    std::vector<void*> chunks_;
    std::byte* next_ = nullptr; // the unused rest of the newest chunk
    std::byte* end_ = nullptr;
    FreeSlot* free_[kSlotClasses] = {};
    std::size_t live_ = 0; // slots handed out and not yet freed
    bool released_ = false;
};

// The allocator that std::allocate_shared uses to put a tween and its control block in a pool.
template <class T> struct TweenPoolAllocator {
    using value_type = T;

    explicit TweenPoolAllocator(TweenPool& p) : pool(&p) {}
    template <class U> TweenPoolAllocator(const TweenPoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(pool->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        pool->Deallocate(p, n * sizeof(T), alignof(T));
    }

    template <class U> bool operator==(const TweenPoolAllocator<U>& other) const {
        return pool == other.pool;
    }

    TweenPool* pool;
};

// The pool of the current runtime's tween manager; throws std::logic_error when no runtime runs.
TweenPool& CurrentTweenPool();

// A new tween or sequence core in the current manager's pool.
template <class Core, class... Args> std::shared_ptr<Core> MakePooled(Args&&... args) {
    return std::allocate_shared<Core>(TweenPoolAllocator<Core>(CurrentTweenPool()),
                                      std::forward<Args>(args)...);
}

} // namespace Engine::detail
