#pragma once
// Engine::TrackEntry: one animation set on a track of an AnimationState, with its own completion and
// event notifications. Shared (std::shared_ptr) so a handler may keep it; it stops advancing once its
// track is given another animation or cleared. Main thread only.
#include <string>

#include "engine/core/Event.h"
#include "engine/render/SkeletonData.h"

namespace Engine {

// An event key reached while an animation played.
struct SkeletonEvent {
    std::string name;
    float time = 0;
};

class TrackEntry {
public:
    TrackEntry(int trackIndex, const SkeletonData::Animation& animation, bool loop)
        : trackIndex_(trackIndex), animation_(&animation), loop_(loop) {}

    int trackIndex() const { return trackIndex_; }
    const SkeletonData::Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds since the entry started (growing past the duration when looping).
    float trackTime() const { return trackTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Whether a non-looping entry has reached its end.
    bool isComplete() const { return complete_; }

    // Raised each time the animation reaches its end (every pass when looping).
    Event<TrackEntry&> complete;
    // Raised for each event key passed.
    Event<TrackEntry&, const SkeletonEvent&> event;

private:
    friend class AnimationState;
    int trackIndex_;
    const SkeletonData::Animation* animation_;
    bool loop_;
    float trackTime_ = 0;
    float timeScale_ = 1;
    bool complete_ = false;
};

} // namespace Engine
