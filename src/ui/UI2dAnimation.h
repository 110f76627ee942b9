#pragma once
// UI2dAnimation: a frame-by-frame sprite animation on the image of its object. While playing, each
// time more than 1/fps seconds of game time have gathered it steps one frame (forward or backward),
// wrapping with `loop`, else stopping past the last frame and running OnComplete. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class UI2dAnimation : public Engine::MonoBehaviour {
public:
    // Template values.
    std::vector<std::shared_ptr<Engine::Sprite>> spriteFrames;
    float fps = 20;
    bool forward = true;
    bool autoPlayOnEnable = false;
    bool loop = true;
    std::function<void()> OnComplete;

    void Play();
    void Play(std::function<void()> onComplete);
    void StopPlay();
    int FrameCount() const { return static_cast<int>(spriteFrames.size()); }

    bool isPlaying() const { return isPlaying_; }
    int curFrame() const { return curFrame_; }

    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Image* imageSource = nullptr;
    int curFrame_ = 0;
    float delta = 0;
    bool isPlaying_ = false;
};
