#pragma once
// RequestData: one cached payload, shared by every request that received it and by the memory tier.
// The payload is a tagged value, so a reader asking for another kind gets none. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "src/webcache/CacheInfo.h"

namespace Engine {
class Texture;
class AudioClip;
class AssetBundle;
} // namespace Engine

namespace Brask::Tools::UWebCache {

using ByteArray = std::vector<std::uint8_t>;
// The decoded payload: nothing, a byte array, a text, a texture, an audio clip or an asset bundle.
using Payload =
    std::variant<std::monostate, ByteArray, std::string, std::shared_ptr<Engine::Texture>,
                 std::shared_ptr<Engine::AudioClip>, std::shared_ptr<Engine::AssetBundle>>;

class RequestData {
public:
    RequestData();

    // Metadata; replaced by the front when a load delivers.
    std::shared_ptr<UWebCache::CacheInfo> CacheInfo = std::make_shared<UWebCache::CacheInfo>();
    // Bytes the payload counts for in the memory tier; starts as the raw size.
    std::int64_t MemorySize = 0;

    void SetData(Payload data, std::int64_t size);
    void Ref();
    void UnRef();
    void Refresh();
    // Frees the payload by its kind; the payload keeps its kind afterwards.
    void Dispose();

    bool Used() const { return _tick > 0; }
    bool Locked() const { return CacheInfo && CacheInfo->locked; }
    void SetLocked(bool locked);
    std::int64_t Size() const { return _size; }
    float HitTime() const { return _hitTime; }
    std::int32_t Tick() const { return _tick; }
    const Payload& Data() const { return _data; }
    // The payload when it is of kind T, else null.
    template <class T> const T* DataAs() const { return std::get_if<T>(&_data); }

private:
    std::int32_t _tick = 0;
    std::int64_t _size = 0;
    float _hitTime = 0;
    Payload _data;
};

} // namespace Brask::Tools::UWebCache
