#pragma once
// SplashScene: the start-up scene "SplashScene": a full-screen background with the game's name and
// a progress bar, drawn over the main scene while that loads underneath and under every dialog, and
// its SplashPresenter, which runs the start-up. Register puts the scene builder into the world.
// Main thread only; needs a running Runtime.
#include "engine/core/Scene.h"

class SplashScene {
public:
    static constexpr const char* kSceneName = "SplashScene";
    // Over the main scene's screens (0), under the dialogs (100 and up).
    static constexpr int kSortingOrder = 90;
    // The background picture, when the content has one; plain colour otherwise.
    static constexpr const char* kBackgroundSprite = "UI/SplashBg";

    static void Register();
    static void Build(Engine::Scene& scene);
};
