#pragma once
// GameWorldPresenter: runs a game on the board — aiming and drops from the primary pointer, the
// pace of drops, the danger-line watch and the game end, revive, shake, the delayed merge voice,
// the rebuild on a skin change, and the game's start and end logs. It lives in the main scene and
// owns the board's piece keeper and score keeper. Main thread only.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/rx/Disposable.h"
#include "engine/tween/Sequence.h"
#include "src/game/FruitManager.h"
#include "src/game/ScoreManager.h"

class GameWorldPresenter : public Engine::MonoBehaviour {
public:
    // Set when the scene is built.
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::Transform> throwFruitPos;
    Engine::Ref<Engine::Transform> fruitParent;
    Engine::Ref<Engine::Transform> backgroundParent;
    Engine::Ref<Engine::Transform> cupParent;
    Engine::Ref<Engine::Transform> pitcherTrans;
    Engine::Ref<Engine::SpriteRenderer> lineSpriteRenderer;
    Engine::Ref<Engine::Animator> animator;
    Engine::Template fruitBasePrefab;
    Engine::Ref<Engine::AudioSource> audioSource;

    Game::FruitManager FruitManager{*this};
    Game::ScoreManager ScoreManager;
    Engine::Vec2 pitcherParentPos{0, 2.5f};
    bool IsPlaying = false;

    void OnSkinChanged();
    void PrepareGame();
    void StartNewGame();
    void ThrowFruit();
    void CheckGameOver();
    void GameDead();
    void Revive();
    void GiveUpRevive();
    void ShakeFruit();
    void SetCurFruitAndLineVisible(bool visible);
    void PlayMergeAudioClip(std::shared_ptr<Engine::AudioClip> clip);
    void SendLog(int logType);
    void ShowCurFruit() { hasFruitWaitingToThrow = true; }

    // Read by tests and the scripted player.
    bool hasFruitWaitingToThrowNow() const { return hasFruitWaitingToThrow; }
    bool isShakingNow() const { return isShaking; }
    double gameEndTimerNow() const { return gameEndTimer; }
    int reviveCountNow() const { return reviveCount; }

    // The x range of the dropper for a piece of half width hw: [hw - 2.12, 2.12 - hw].
    static float ClampDropperX(float x, float halfWidth);
    static constexpr float kWallX = 2.12f;
    static constexpr float kDangerLineY = 2.05f;
    static constexpr float kPitcherY = 2.5f;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlaceDropper(float x);
    // Shows the revive dialog wired to Revive and GiveUpRevive.
    void OpenReviveDialog();

    bool isTouchWaitingToThrow = false;
    double gameEndTimer = -1;
    double nextCanThrowTs = 0;
    bool hasFruitWaitingToThrow = false;
    Engine::Sequence throwFruitAnimSeq, shakeAnimSeq, fruitAndLineAnimSeq;
    bool isShaking = false;
    Engine::Disposable audioTimer;
    int reviveCount = 0;
    double gameStartTime = 0;
    Engine::Event<>::Id skinSubscription = 0;
    // Constant settings that nothing reads.
    float shakeCameraMagnitude = 0.1f, shakeDuration = 0.1f;
    int vibrato = 1;
    float randomness = 360;
};
