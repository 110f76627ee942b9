#include "src/ui/SkeletalAnimationHelper.h"

#include <memory>

namespace {

// The handler goes on the entry that SetAnimation made; an unknown animation leaves the track as it
// was, and then nothing is attached (the old entry's completion is not ours to report).
void OnComplete(const std::shared_ptr<Engine::TrackEntry>& entry, std::function<void()> handler) {
    if (!entry || !handler) return;
    entry->complete.Subscribe([handler = std::move(handler)](Engine::TrackEntry&) { handler(); });
}

} // namespace

void SkeletalAnimationHelper::PlayOnce(Engine::AnimationState& state, const std::string& animName,
                                       std::function<void()> callback) {
    OnComplete(state.SetAnimation(0, animName, false), std::move(callback));
}

void SkeletalAnimationHelper::PlayOnce(Engine::AnimationState& state, const std::string& animName,
                                       std::function<void(const std::string&)> onEvent,
                                       std::function<void()> onFinish) {
    auto entry = state.SetAnimation(0, animName, false);
    if (onEvent) {
        auto id =
            std::make_shared<Engine::Event<Engine::TrackEntry&, const Engine::SkeletonEvent&>::Id>(
                0);
        *id = state.event.Subscribe([&state, id, onEvent = std::move(onEvent)](
                                        Engine::TrackEntry&, const Engine::SkeletonEvent& e) {
            state.event.Unsubscribe(*id);
            onEvent(e.name);
        });
    }
    OnComplete(entry, std::move(onFinish));
}
