#pragma once
// Engine::LoopType: how a looping tween or sequence starts each new cycle.
namespace Engine {

enum class LoopType {
    Restart,     // from the start again
    Yoyo,        // forward, then backward, then forward...
    Incremental, // a tween: each cycle continues from where the last one ended (a sequence restarts)
};

} // namespace Engine
