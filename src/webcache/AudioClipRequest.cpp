/*
 * Declares an audio clip as its result to the base request and decodes the body with the audio
 * type given at construction.
 */
#include "src/webcache/AudioClipRequest.h"

#include "engine/net/WebRequest.h"

namespace Brask::Tools::UWebCache {

AudioClipRequest::AudioClipRequest(std::string url, Engine::AudioType audioType, std::any tag,
                                   std::string method)
    : Request(std::move(url), typeid(std::shared_ptr<Engine::AudioClip>), std::move(tag),
              std::move(method)),
      _audioType(audioType) {}

Payload AudioClipRequest::GetData(const Engine::WebRequest& request) {
    const std::string& body = request.downloadText();
    // The request's key is passed along with the bytes; a null clip becomes the empty payload.
    auto clip = Engine::AudioClip::FromBytes(
        Key(), std::vector<std::uint8_t>(body.begin(), body.end()), nullptr, _audioType);
    if (!clip) return std::monostate{};
    return clip;
}

} // namespace Brask::Tools::UWebCache
