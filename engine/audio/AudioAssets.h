#pragma once
// Engine::RegisterAudioAssets: teaches the asset service to make "audio" entries of the manifest
// (WAV or OGG files) into audio clips named after their key. Main thread only; call once per runtime.
namespace Engine {

void RegisterAudioAssets();

} // namespace Engine
