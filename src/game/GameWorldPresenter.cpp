/*
 * Runs the play loop of one board. Update turns a held press into dropper moves and its release
 * into a drop, then reopens dropping after the interval and checks the danger line. Both time
 * limits, nextCanThrowTs and gameEndTimer, are absolute game times. IsPlaying gates Update and the
 * shake; GameDead clears it and opens the revive dialog, whose callbacks lead to Revive or to the
 * give-up log. The drop, visibility and shake sequences all drive the guide line's colour and the
 * current piece's scale.
 */
#include "src/game/GameWorldPresenter.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/rx/Observable.h"
#include "engine/tween/Tweening.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/game/GameConstant.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameUIPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/ReviveDialog.h"
#include "src/game/SkinLoader.h"
#include "src/platform/Tracker.h"
#include "src/game/GameCenter.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingManager.h"

using Engine::Color;
using Engine::Vec3;

namespace {
// Game time at full precision. The board's deadlines (the next drop, the end of the game) fall on
// frame boundaries: they are compared with the engine's tolerance, so that a deadline due on this
// frame is met on this frame however long the game has been running, and one seed plays one game
// whenever it starts.
double GameTime() { return Engine::Time::time(); }
// Accepts a deadline up to kTimeEpsilon early, so rounding cannot push it to the next frame.
// CheckGameOver puts the tolerance on the other side and waits until its deadline is passed by
// more than that.
bool Reached(double deadline) { return GameTime() + Engine::kTimeEpsilon >= deadline; }

// The guide line's colour as a tween.
Engine::Tween LineColorTo(Engine::SpriteRenderer& line, Color end, double duration) {
    return Engine::Tween::To<Engine::SpriteRenderer, Color>(
        line, [](Engine::SpriteRenderer& r) { return r.color(); },
        [](Engine::SpriteRenderer& r, Color c) { r.SetColor(c); }, end, duration);
}
} // namespace

void GameWorldPresenter::Awake() {
    // Unsubscribed when the presenter goes, so that a later skin change cannot reach a dead board.
    skinSubscription = Game::SkinLoader::OnSkinChanged.Subscribe([this] { OnSkinChanged(); });
    // The subscription reports only later changes, so the skin already loaded is applied by hand.
    OnSkinChanged();
}

void GameWorldPresenter::OnDestroy() {
    Game::SkinLoader::OnSkinChanged.Unsubscribe(skinSubscription);
    audioTimer.Dispose();
}

// The old scenery is cleared even when no skin is loaded; a skin's background or cup without a
// build function is skipped. The pieces are prepared in either case.
void GameWorldPresenter::OnSkinChanged() {
    auto clearChildren = [](Engine::Transform* parent) {
        if (!parent) return;
        for (Engine::Transform* child : parent->children()) Engine::Destroy(&child->gameObject());
    };
    clearChildren(backgroundParent.Get());
    clearChildren(cupParent.Get());
    if (auto& skin = Game::SkinLoader::CurSkinAssetSo) {
        if (skin->backgroundPrefab.build)
            Engine::Instantiate(skin->backgroundPrefab, backgroundParent.Get());
        if (skin->cupPrefab.build) Engine::Instantiate(skin->cupPrefab, cupParent.Get());
    }
    FruitManager.PrepareGame();
}

void GameWorldPresenter::PlaceDropper(float x) {
    // The position is recorded even when there is no dropper transform to move.
    pitcherParentPos = {x, kPitcherY};
    if (pitcherTrans) pitcherTrans->SetPosition({x, kPitcherY, 0});
}

void GameWorldPresenter::PrepareGame() {
    FruitManager.ClearAllFruit();
    PlaceDropper(0);
    FruitManager.PrepareGame();
    // The end of a game fades the line out, so a fresh board has to make it visible again.
    if (lineSpriteRenderer) lineSpriteRenderer->SetColor({1, 1, 1, 1});
}

void GameWorldPresenter::StartNewGame() {
    ScoreManager.Score = 0;
    // Setting the score does not notify anyone; the event is what brings the HUD to 0.
    ScoreManager.OnScoreChanged.Raise();
    IsPlaying = true;
    hasFruitWaitingToThrow = true;
    // -1 means that no game-over countdown is running.
    gameEndTimer = -1;
    Game::GameDataManager::Instance().UpdateGameCount();
}

// Keeps the whole piece between the walls, not just its centre. If the wall were at 2 and the half
// width 0.5, x = 3 would become 1.5 and x = -3 would become -1.5.
float GameWorldPresenter::ClampDropperX(float x, float halfWidth) {
    x = std::max(x, halfWidth - kWallX);
    x = std::min(x, kWallX - halfWidth);
    return x;
}

void GameWorldPresenter::Update() {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!IsPlaying || !hub || hub->GameState != GameState::Gaming) return;

    auto overInterface = [] {
        Pelk::GameCenter* appHub = Pelk::GameCenter::Instance();
        return appHub && appHub->IsPointerOverUIObject();
    };
    if (Engine::Input::GetMouseButton(0) && !isShaking && !overInterface()) {
        // Remembers that this press has aimed at the board. A press that stays on an interface
        // element never sets it, so its release drops nothing.
        isTouchWaitingToThrow = true;
        if (mainCamera) {
            float x = mainCamera->ScreenToWorldPoint(Engine::Input::mousePosition()).x;
            if (FruitManager.CurFruit)
                PlaceDropper(ClampDropperX(x, FruitManager.CurFruit->HalfWidth));
        }
    }
    if (Engine::Input::GetMouseButtonUp(0)) {
        if (isTouchWaitingToThrow) ThrowFruit();
        // Cleared on each release, even when the drop was refused, so that the next press has to
        // aim for itself.
        isTouchWaitingToThrow = false;
    }
    // Tested after the release is handled, so dropping opens from the frame after the one that
    // meets the deadline.
    if (!hasFruitWaitingToThrow && Reached(nextCanThrowTs)) hasFruitWaitingToThrow = true;
    CheckGameOver();
}

void GameWorldPresenter::ThrowFruit() {
    if (!hasFruitWaitingToThrow) return;
    FruitManager.ThrowFruit();
    nextCanThrowTs = GameTime() + Game::GameConstant::THROW_FRUIT_INTERVAL;
    hasFruitWaitingToThrow = false;

    // The line fades out over 0.175 s, stays hidden for 0.525 s and fades in from 0.7 to 0.875 s.
    // 0.7 s is also the drop interval, so the line and the piece come back as dropping is allowed
    // again.
    throwFruitAnimSeq.Kill();
    throwFruitAnimSeq = Engine::Sequence::Create().SetLink(gameObject());
    if (lineSpriteRenderer) {
        throwFruitAnimSeq.Append(LineColorTo(*lineSpriteRenderer, Color{0, 0, 0, 0}, 0.175f));
        throwFruitAnimSeq.AppendInterval(0.525f);
        throwFruitAnimSeq.Append(LineColorTo(*lineSpriteRenderer, Color{1, 1, 1, 1}, 0.175f));
    } else {
        // Without a line, an empty interval of 0.175 + 0.525 + 0.175 s keeps the timeline the same
        // length.
        throwFruitAnimSeq.AppendInterval(0.875f);
    }
    // Read after FruitManager.ThrowFruit, so this is whichever piece is current once the drop is
    // done. It waits at scale zero until its tween starts at 0.7 s.
    if (Game::Fruit* cur = FruitManager.CurFruit.Get()) {
        cur->gameObject().SetActive(true);
        cur->transform().SetLocalScale({0, 0, 0});
        throwFruitAnimSeq.Insert(0.7f, Engine::DOScale(cur->transform(), Vec3{1, 1, 1}, 0.175f)
                                           .SetEase(Engine::Ease::OutBack));
    }
}

void GameWorldPresenter::CheckGameOver() {
    if (isShaking) return;
    // The deadline is tested before the pieces are looked at, so only an earlier frame with the
    // line clear can have cancelled it.
    if (gameEndTimer > 0 && GameTime() > gameEndTimer + Engine::kTimeEpsilon) {
        GameDead();
        return;
    }
    bool above = std::any_of(FruitManager.AllFruits.begin(), FruitManager.AllFruits.end(),
                             [](const Engine::Ref<Game::Fruit>& f) {
                                 return f && f->transform().position().y > kDangerLineY;
                             });
    if (above) {
        // Set only when no countdown runs, so later frames do not extend it. A piece above the
        // line at 20 s gives a deadline of 23 s; if a frame at 22 s finds none above, the
        // countdown is dropped and the next one gets a full 3 s. Different pieces may keep one
        // countdown going between them.
        if (gameEndTimer < 0) gameEndTimer = GameTime() + Game::GameConstant::GAME_OVER_TIMER;
    } else {
        gameEndTimer = -1;
    }
}

void GameWorldPresenter::GameDead() {
    FruitManager.OnGameDead();
    IsPlaying = false;
    OpenReviveDialog();
    // The drop sequence would bring the line and the piece back, so it is stopped before the
    // fade-out starts.
    throwFruitAnimSeq.Kill();
    SetCurFruitAndLineVisible(false);
    if (MainSceneCenter* hub = MainSceneCenter::Instance())
        if (hub->GameUIPresenter) hub->GameUIPresenter->OnGameDead();
}

void GameWorldPresenter::SetCurFruitAndLineVisible(bool visible) {
    // One number serves as colour and scale: 1 gives an opaque white line and a full-size piece, 0
    // a transparent line and a piece of no size.
    float v = visible ? 1.0f : 0.0f;
    fruitAndLineAnimSeq.Kill();
    fruitAndLineAnimSeq =
        Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    if (lineSpriteRenderer)
        fruitAndLineAnimSeq.Append(LineColorTo(*lineSpriteRenderer, Color{v, v, v, v}, 0.3f));
    if (Game::Fruit* cur = FruitManager.CurFruit.Get())
        fruitAndLineAnimSeq.Join(Engine::DOScale(cur->transform(), Vec3{v, v, v}, 0.3f));
}

void GameWorldPresenter::Revive() {
    FruitManager.OnRevive();
    IsPlaying = true;
    // The deadline that ended the game has passed; left in place, it would end the game again at
    // the next check.
    gameEndTimer = -1;
    SetCurFruitAndLineVisible(true);
    if (MainSceneCenter* hub = MainSceneCenter::Instance())
        if (hub->GameUIPresenter) hub->GameUIPresenter->OnGameRevive();
    reviveCount += 1;
}

void GameWorldPresenter::GiveUpRevive() {
    // Logs through the hub's current board. Type 1 is sent even though GameDead has already
    // cleared IsPlaying.
    if (MainSceneCenter* hub = MainSceneCenter::Instance())
        if (hub->GameWorldPresenter) hub->GameWorldPresenter->SendLog(1);
}

void GameWorldPresenter::ShakeFruit() {
    // A reward that arrives after the game ended would bring the dropper's piece back behind the
    // revive dialog; a shake only acts on a running game.
    if (!IsPlaying) return;
    // Until the sequence completes, this stops aiming and suspends the game-over check.
    isShaking = true;
    shakeAnimSeq.Kill();
    // Gives each shake the same starting view, also when it replaces one that was still running.
    if (mainCamera) {
        mainCamera->SetOrthographicSize(5);
        mainCamera->transform().SetPosition({0, 0, -10});
    }
    // The piece that is current now; it may be dropped and merged away before the restore step.
    Engine::Ref<Game::Fruit> shaken = FruitManager.CurFruit;
    shakeAnimSeq =
        Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    shakeAnimSeq.InsertCallback(0, [this, shaken] {
        FruitManager.ShakeAllActiveFruit();
        if (lineSpriteRenderer) lineSpriteRenderer->SetColor({0, 0, 0, 0});
        if (shaken) shaken->transform().SetLocalScale({0, 0, 0});
        if (animator) animator->Play("ShakeAnim");
    });
    // The second kick comes 1 s after the first; the line and the piece return from 2.7 to 3.2 s.
    shakeAnimSeq.InsertCallback(1, [this] { FruitManager.ShakeAllActiveFruit(); });
    if (lineSpriteRenderer)
        shakeAnimSeq.Insert(2.7f, LineColorTo(*lineSpriteRenderer, Color{1, 1, 1, 1}, 0.5f));
    if (shaken)
        shakeAnimSeq.Insert(2.7f, Engine::DOScale(shaken->transform(), Vec3{1, 1, 1}, 0.5f));
    shakeAnimSeq.InsertCallback(3.2f, [] {}); // the timeline always lasts 3.2 s
    shakeAnimSeq.OnComplete([this] {
        if (mainCamera) mainCamera->SetOrthographicSize(5);
        isShaking = false;
        // A countdown that was running starts over with a full 3 s, since its old deadline may
        // have passed during the shake. With a deadline of 50 s and a shake ending at 51.2 s, the
        // new deadline is 54.2 s.
        if (gameEndTimer > 0) gameEndTimer = GameTime() + Game::GameConstant::GAME_OVER_TIMER;
    });
}

void GameWorldPresenter::PlayMergeAudioClip(std::shared_ptr<Engine::AudioClip> clip) {
    // A request made while a clip is sounding is dropped.
    if (!audioSource || audioSource->isPlaying()) return;
    audioSource->SetClip(std::move(clip));
    // A request during the wait replaces the clip and restarts the 0.5 s: requests at 0 and 0.3 s
    // give one sound, the second clip, at 0.8 s.
    audioTimer.Dispose();
    Engine::Ref<Engine::AudioSource> source = audioSource;
    audioTimer = Engine::Observable::Timer(0.5)
                     .Subscribe([source] {
                         // The voice obeys the sound-effect switch at the moment it would play.
                         if (source && Game::Manager::SettingManager::IsSoundEffectOpen())
                             source->Play();
                     })
                     .AddTo(gameObject());
}

void GameWorldPresenter::SendLog(int logType) {
    try {
        using Cat = Tracker::Category;
        using Ev = Tracker::Event;
        switch (logType) {
            case 0:
                // Type 0 opens the record: the start time and revive count set here are what the
                // later game-over entry reports.
                gameStartTime = GameTime();
                reviveCount = 0;
                Tracker::Send(Cat::MAINGAME, Ev::PLAYROOM, "game_start");
                break;
            case 1:
            case 2:
                // Type 2 counts only while a game is running, so a board that has already ended
                // sends nothing for it.
                if (logType == 2 && !IsPlaying) break;
                Tracker::Send(Cat::MAINGAME, Ev::PLAYROOM, "gameover", std::nullopt,
                              {{"duration", static_cast<float>(GameTime() - gameStartTime)},
                               {"revive_count", reviveCount},
                               {"type", logType}});
                break;
            default:
                break;
        }
    } catch (...) {
        // The play log never lets an error escape.
    }
}

void GameWorldPresenter::OpenReviveDialog() {
    try {
        ReviveDialog* dialog = DialogManager::GetDialog<ReviveDialog>();
        Engine::Ref<GameWorldPresenter> self(this);
        // Both answers are set before the dialog is shown, and each tests its Ref because the
        // board may be gone when the player chooses.
        dialog->OnContinueGame = [self] {
            if (self) self->Revive();
        };
        dialog->OnGiveUpGame = [self] {
            if (self) self->GiveUpRevive();
        };
        dialog->Show();
    } catch (...) {
        // A missing dialog template is a content fault: report it; the board stays ended.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}
