/*
 * Turns a clip that cannot be loaded into an exception carrying the asset's key and the reason, so
 * the loader never returns null.
 */
#include "engine/audio/AudioAssets.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

void RegisterAudioAssets() {
    Addressables::RegisterLoader<AudioClip>("audio", [](const AssetLocation& at) {
        std::string error;
        auto clip = AudioClip::Load(at.path.string(), &error);
        if (!clip) throw std::runtime_error("audio \"" + at.key + "\": " + error);
        return clip;
    });
}

} // namespace Engine
