#pragma once
// Pelk::Utility::Singleton<T>: the base of the process-long plain services. Instance() makes the
// one T on first use; it is safe to call from any thread (exactly one T is made when threads race).
// A constructor that throws leaves the slot empty, so the next read tries again.
#include <atomic>
#include <functional>
#include <mutex>

namespace Pelk::Utility {

// Every plain singleton made so far, so that a test can start from a clean process state.
class SingletonRegistry {
public:
    static void Add(std::function<void()> reset);
    // Deletes every plain singleton instance (their OnDestroy runs first). Tests only.
    static void ResetAll();
};

template <class T> class Singleton {
public:
    static T& Instance() {
        T* existing = _instance.load(std::memory_order_acquire);
        if (existing) return *existing;
        std::lock_guard<std::mutex> lock(objlock);
        existing = _instance.load(std::memory_order_relaxed);
        if (!existing) {
            existing = new T();
            _instance.store(existing, std::memory_order_release);
            SingletonRegistry::Add([] { Reset(); });
        }
        return *existing;
    }
    static bool IsNull() { return _instance.load(std::memory_order_acquire) == nullptr; }
    static bool IsNotNull() { return !IsNull(); }

    // Runs OnDestroy of this object, then empties the slot and frees the instance, so that the
    // next Instance() makes a new one. The instance must not be used afterwards.
    void DestroyImmediate() {
        if (IsNull()) return;
        OnDestroy();
        T* old = nullptr;
        {
            std::lock_guard<std::mutex> lock(objlock);
            old = _instance.exchange(nullptr);
        }
        delete old;
    }

    virtual ~Singleton() = default;

protected:
    Singleton() = default;
    virtual void OnDestroy() {}

private:
    static void Reset() {
        T* existing = _instance.exchange(nullptr);
        if (existing) {
            static_cast<Singleton*>(existing)->OnDestroy();
            delete existing;
        }
    }
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex objlock;
};

} // namespace Pelk::Utility
