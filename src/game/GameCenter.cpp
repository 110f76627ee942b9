/*
 * Puts the hub in the save pass and runs its repeating timer. Start makes the first banner
 * request, and ticks repeat it while no banner shows; both go through ShowBannerWhenDue, which
 * compares the recorded game count with the required one. The pointer test stands apart from the
 * timer: the board uses it to tell aiming from pressing a button.
 */
#include "src/game/GameCenter.h"

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/rx/Observable.h"
#include "engine/ui/EventSystem.h"
#include "src/account/ABManager.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/SaveHelper.h"
#include "src/game/GameDataManager.h"
#include "src/platform/AppStatusPresenter.h"

namespace Pelk {

namespace {

// The hub's place in the save pass, in place whenever the hub is linked in.
const Game::Helper::SaveHelper::Registration saveStep{Game::Helper::SaveHelper::Step::GameCenter,
                                                      [] {
                                                          if (GameCenter::IsNotNull())
                                                              GameCenter::Instance()->Save();
                                                      }};

} // namespace

void GameCenter::Awake() {
    // Not bound to the hub: the timer runs for the rest of the run.
    Engine::Observable::Timer(kTimerFirstTickSeconds, kTimerPeriodSeconds,
                              Engine::TimeKind::Unscaled)
        .Subscribe([] { OnTimerTick(); });
}

void GameCenter::Start() { TryShowBanner(); }

void GameCenter::TryShowBanner() { ShowBannerWhenDue(); }

void GameCenter::ShowBannerWhenDue() {
    if (Game::GameDataManager::Instance().GameCount() >=
        Game::Manager::ABManager::BannerOpenGameCount())
        Pelk::Ads::ADHelper::TryShowBanner(false);
}

void GameCenter::OnTimerTick() {
    // The game count is read again on each tick without a banner, so a player who reaches the
    // threshold during a session is noticed within about one period.
    if (!Pelk::Ads::ADHelper::IsBannerShowing()) ShowBannerWhenDue();
    const int wanted = AppStatusPresenter::Instance()->SleepTimeout();
    if (wanted != Engine::Screen::sleepTimeout()) Engine::Screen::SetSleepTimeout(wanted);
}

bool GameCenter::IsPointerOverUIObject() {
    Engine::EventSystem* events = Engine::EventSystem::Find();
    // With no event system there is nothing to hit, so the press counts as one on the board.
    if (!events) return false;
    const Engine::Vec2 position = Engine::Input::touchCount() > 0
                                      ? Engine::Input::GetTouch(0).position
                                      : Engine::Input::mousePosition();
    // The member list is replaced on each call and holds the latest test's hits.
    results = events->RaycastAll(position);
    return !results.empty();
}

std::string GameCenter::GenerateClientID() {
    return Pelk::Utility::BaseUtilities::UUID().substr(0, 5) + Pelk::Utility::BaseUtilities::UUID();
}

} // namespace Pelk
