/*
 * Advances skeleton animations on numbered tracks and picks the sprite to show. Update hands each
 * track's entry to Advance, which moves its time, walks the passes it crossed and raises events
 * and completions, first on the entry, then on the state. Handlers may change the tracks, so each
 * notification is followed by a check that the entry still holds its track.
 */
#include "engine/render/AnimationState.h"

#include <cmath>

namespace Engine {

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex,
                                                         std::string_view animationName,
                                                         bool loop) {
    const SkeletonData::Animation* animation =
        data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!animation) return nullptr;
    auto entry = std::make_shared<TrackEntry>(trackIndex, *animation, loop);
    tracks_[trackIndex] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    auto it = tracks_.find(trackIndex);
    return it == tracks_.end() ? nullptr : it->second;
}

void AnimationState::ClearTrack(int trackIndex) { tracks_.erase(trackIndex); }
void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float delta) {
    // Handlers may set or clear tracks; advance a snapshot and skip entries replaced meanwhile.
    auto snapshot = tracks_;
    for (auto& [index, entry] : snapshot) {
        auto current = GetCurrent(index);
        // The snapshot's shared pointers keep an entry alive while Advance still uses it, even
        // after a handler clears its track.
        if (current == entry) Advance(*entry, delta * timeScale_);
    }
}

void AnimationState::Advance(TrackEntry& entry, float delta) {
    if (entry.complete_) return;
    const auto& animation = entry.animation();
    float duration = animation.duration();
    float from = entry.trackTime_;
    float to = from + delta * entry.timeScale_;
    // Stored before any handler runs, so handlers read the new time. A looping entry's time keeps
    // growing past the duration; CurrentFrame wraps it.
    entry.trackTime_ = to;
    auto keepsTrack = [&] { return GetCurrent(entry.trackIndex()).get() == &entry; };

    // Events whose time lies in [lo, hi) of a pass (so an event at 0 fires as each pass starts);
    // the end of a last, non-looping pass is included.
    auto fireEvents = [&](float passStart, float lo, float hi, bool includeEnd) {
        for (const auto& key : animation.events) {
            float at = passStart + key.time;
            if (at < lo || at > hi || (at == hi && !includeEnd)) continue;
            SkeletonEvent e{key.name, key.time};
            entry.event.Raise(entry, e);
            if (!keepsTrack()) return false;
            event.Raise(entry, e);
            if (!keepsTrack()) return false;
        }
        return true;
    };
    auto fireComplete = [&] {
        entry.complete.Raise(entry);
        if (!keepsTrack()) return false;
        complete.Raise(entry);
        return keepsTrack();
    };

    // The division and the pass loop below need a positive duration. Here a looping entry
    // completes once per Update, a non-looping one just once.
    if (duration <= 0) {
        entry.complete_ = !entry.loop_;
        fireComplete();
        return;
    }
    float passStart = std::floor(from / duration) * duration;
    float lo = from;
    // One turn per pass touched. Looping with duration 1, from 0.8 to 2.3: events in [0.8, 1),
    // complete, [1, 2), complete, [2, 2.3).
    while (true) {
        float passEnd = passStart + duration;
        if (to < passEnd) {
            fireEvents(passStart, lo, to, false);
            return;
        }
        if (!fireEvents(passStart, lo, passEnd, !entry.loop_)) return;
        if (!entry.loop_) {
            // Set before the handlers run; the finished entry stays on its track and later updates
            // return early.
            entry.complete_ = true;
            entry.trackTime_ = duration;
            fireComplete();
            return;
        }
        if (!fireComplete()) return;
        passStart = passEnd;
        lo = passEnd;
    }
}

std::shared_ptr<Sprite> AnimationState::CurrentFrame() const {
    if (tracks_.empty()) return nullptr;
    const TrackEntry& entry = *tracks_.begin()->second;
    const auto& frames = entry.animation().frames;
    if (frames.empty()) return nullptr;
    float duration = entry.animation().duration();
    float t = entry.loop() ? std::fmod(entry.trackTime(), duration)
                           : std::min(entry.trackTime(), duration);
    int index = static_cast<int>(t * entry.animation().fps);
    // The very end can index one past the last frame: 1.0 s at 10 fps gives 10, clamped to 9 for
    // ten frames.
    index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
    return frames[index];
}

} // namespace Engine
