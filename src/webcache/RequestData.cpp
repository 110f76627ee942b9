#include "src/webcache/RequestData.h"

#include <type_traits>

#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/loop/Time.h"
#include "engine/render/Texture.h"

namespace Brask::Tools::UWebCache {

RequestData::RequestData() : _hitTime(static_cast<float>(Engine::Time::realtimeSinceStartup())) {}

void RequestData::SetData(Payload data, std::int64_t size) {
    _data = std::move(data);
    _size = size;
    MemorySize = size;
}

void RequestData::Ref() {
    ++_tick;
    Refresh();
}

void RequestData::UnRef() {
    if (_tick > 0) --_tick;
}

void RequestData::Refresh() { _hitTime = static_cast<float>(Engine::Time::realtimeSinceStartup()); }

void RequestData::SetLocked(bool locked) {
    if (!CacheInfo) CacheInfo = std::make_shared<UWebCache::CacheInfo>();
    CacheInfo->locked = locked;
}

void RequestData::Dispose() {
    std::visit(
        [](auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, std::shared_ptr<Engine::AssetBundle>>) {
                // Objects already loaded from the bundle stay usable.
                if (payload) payload->Unload(false);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Engine::Texture>> ||
                                 std::is_same_v<T, std::shared_ptr<Engine::AudioClip>>) {
                // Engine textures and clips free their pixels, GPU copies and decoded sound with
                // their last holder; the cache lets go of its hold and keeps the kind.
                payload.reset();
            }
            // Byte arrays and texts need nothing.
        },
        _data);
}

} // namespace Brask::Tools::UWebCache
