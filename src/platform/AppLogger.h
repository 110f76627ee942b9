#pragma once
// UniversalLog's AppLogger: the behaviour that logs the app's life to the user-behaviour log: "enter"
// when its object wakes, "quit" when the app quits, "background" and "foreground" at each pause
// report. Main thread only.
#include "engine/core/Behaviour.h"

class AppLogger : public Engine::MonoBehaviour {
public:
    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
};
