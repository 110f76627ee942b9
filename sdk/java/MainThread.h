#pragma once
// Sdk::Java::MainThread: where callbacks of the Java side land (stands in for the engine's main-thread
// dispatch of Java callbacks on this platform). Plugins may call back on threads of their own; Run moves
// such a call onto the engine's main thread (the runtime's posted queue, step 1 of the next frame) so
// that no handler touches the system's state off that thread. A call made on the main thread runs at
// once. Once the runtime has shut down, calls from other threads are dropped. Run is thread-safe.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Engine {
class Runtime;
}

namespace Sdk::Java {

class MainThread : public std::enable_shared_from_this<MainThread> {
public:
    // Binds to the runtime and to the calling thread, which must be the runtime's thread.
    static std::shared_ptr<MainThread> Of(Engine::Runtime& runtime);

    bool IsCurrent() const { return std::this_thread::get_id() == thread_; }
    void Run(std::function<void()> action);

private:
    MainThread() = default;
    void Detach();

    std::thread::id thread_;
    std::mutex mutex_;
    Engine::Runtime* runtime_ = nullptr; // null once the runtime has shut down
};

} // namespace Sdk::Java
