#pragma once
// Engine::AnimationState: the tracks of a SkeletonAnimation, each playing one animation of its
// skeleton data. SetAnimation replaces what a track plays; Update advances every track, raising
// the entries' and the state's own complete and event notifications. Main thread only; owned by
// its SkeletonAnimation.
#include <map>
#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/TrackEntry.h"

namespace Engine {

class AnimationState {
public:
    void SetData(std::shared_ptr<const SkeletonData> data) { data_ = std::move(data); }
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // Starts the named animation on a track from its beginning. Null (and the track unchanged) when
    // the data has no animation of that name.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName,
                                             bool loop);
    // The entry playing on a track, or null.
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks();

    // Advances every track by delta seconds (scaled by timeScale).
    void Update(float delta);
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Raised for every entry of every track, after the entry's own handlers.
    Event<TrackEntry&> complete;
    Event<TrackEntry&, const SkeletonEvent&> event;

    // The sprite the lowest track shows now, or null.
    std::shared_ptr<Sprite> CurrentFrame() const;

private:
    void Advance(TrackEntry& entry, float delta);

    std::shared_ptr<const SkeletonData> data_;
    std::map<int, std::shared_ptr<TrackEntry>> tracks_;
    float timeScale_ = 1;
};

} // namespace Engine
