#pragma once
// Game::Helper::SaveHelper: the save pass. When the app leaves the foreground it writes the in-memory
// documents of the services back to the preference store, always in this order:
//   SettingManager, ADHelper, AssetBundleHelper, UserManager, GameCenter, PrivilegeManager, GameDataManager.
// Each owner's step decides what it writes (the settings and the game record always, the others only
// when they hold a model). The steps run one by one: an error in one goes to the error funnel and the
// pass goes on, so a failing owner never keeps the later documents (the game record last of all) from
// being written. Main thread only.
//
// The owners sit in subsystems above the foundation, so each one registers its step under its own name
// rather than the pass calling up into them; the order stays the pass's. An owner registers from its
// source file with a static registration, so that the step is in place whenever the owner is linked in:
//   static const Game::Helper::SaveHelper::Registration registration{
//       Game::Helper::SaveHelper::Step::GameDataManager, [] { GameDataManager::Save(); }};
// A step that no owner registered writes nothing.
#include <array>
#include <functional>

namespace Game::Helper {

class SaveHelper {
public:
    enum class Step : int {
        SettingManager = 0,
        ADHelper = 1,
        AssetBundleHelper = 2,
        UserManager = 3,
        GameCenter = 4,
        PrivilegeManager = 5,
        GameDataManager = 6,
    };
    static constexpr std::array<Step, 7> Order = {
        Step::SettingManager, Step::ADHelper,         Step::AssetBundleHelper, Step::UserManager,
        Step::GameCenter,     Step::PrivilegeManager, Step::GameDataManager};

    // The save pass.
    static void Save();

    // Sets the owner's step (an empty function removes it) and returns the step it replaces.
    static std::function<void()> SetStep(Step step, std::function<void()> save);

    struct Registration {
        Registration(Step step, std::function<void()> save) { SetStep(step, std::move(save)); }
    };
};

} // namespace Game::Helper
