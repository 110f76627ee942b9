#pragma once
// Pelk::GameCenter: the app hub, made by the start-up chain and kept across scene loads. Its timer
// (first tick a second after the hub wakes, then every two seconds, never stopped) asks for the
// bottom banner until one shows and keeps the screen's sleep time-out at the value the app started
// with. It answers for the whole game whether the pointer is over an interface element, and takes
// its place in the save pass without writing anything. Main thread only.
#include <string>
#include <vector>

#include "engine/ui/RaycastResult.h"
#include "src/foundation/SingletonMono.h"

namespace Pelk {

class GameCenter : public Pelk::Utility::SingletonMono<GameCenter> {
public:
    static constexpr const char* kTypeFullName = "Pelk.GameCenter";
    static constexpr double kTimerFirstTickSeconds = 1;
    static constexpr double kTimerPeriodSeconds = 2;

    // Asks the ad facade for the banner once the player has started enough games.
    void TryShowBanner();
    // Whether the primary pointer (for touch, the first touch) is over an interface element.
    bool IsPointerOverUIObject();
    // The hub's step of the save pass: it keeps nothing to write.
    void Save() {}
    // A new id: the first 5 characters of one random GUID followed by a second whole GUID.
    static std::string GenerateClientID();

protected:
    void Awake() override;
    void Start() override;

private:
    // One tick of the hub timer.
    static void OnTimerTick();
    static void ShowBannerWhenDue();

    // Reused by every hit test.
    std::vector<Engine::RaycastResult> results;
};

} // namespace Pelk
