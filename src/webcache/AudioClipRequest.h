#pragma once
// AudioClipRequest: a request whose result is an audio clip decoded from the response body, of the
// request's audio type (MPEG audio by default). Main thread.
#include "engine/audio/AudioClip.h"
#include "src/webcache/Request.h"

namespace Brask::Tools::UWebCache {

class AudioClipRequest : public Request {
public:
    explicit AudioClipRequest(std::string url,
                              Engine::AudioType audioType = Engine::AudioType::MPEG,
                              std::any tag = {}, std::string method = "GET");

    // Nothing when the body is not audio of the request's type.
    Payload GetData(const Engine::WebRequest& request) override;
    Engine::AudioType AudioType() const { return _audioType; }

private:
    Engine::AudioType _audioType;
};

} // namespace Brask::Tools::UWebCache
