#pragma once
// MainScene: the game's main scene "MainScene" and the templates of the game's dialogs, laid out
// for a portrait phone (1080 x 1920 reference). Register puts the scene builder into the world
// and the dialog templates ("ReviveDialog", "GameOverDialog", "SkinDialog") into the asset
// service; loading the scene builds the board, the home screen, the HUD, the merge effect and the
// hub that ties them together. Main thread only; needs a running Runtime.
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

class GameWorldPresenter;
class GameUIPresenter;
class MainUIPresenter;

class MainScene {
public:
    static constexpr const char* kSceneName = "MainScene";
    // Canvas drawing orders: the screens under every dialog.
    static constexpr int kScreenSortingOrder = 0;
    static constexpr int kDialogSortingOrder = 100;

    struct Options {
        // Builds the board under the given parent; the default builds it from the catalogue's art.
        std::function<GameWorldPresenter&(Engine::Transform* parent)> buildBoard;
    };

    static void Register(Options options = {});
    // Builds the scene's content into the scene being loaded.
    static void Build(Engine::Scene& scene, const Options& options);

    // The two screens, under a canvas's transform.
    static GameUIPresenter& BuildHud(Engine::Transform& canvas);
    static MainUIPresenter& BuildHomeScreen(Engine::Transform& canvas);

private:
    static GameWorldPresenter& BuildDefaultBoard(Engine::Transform* parent);
    static void BuildMergeEffect();
};
