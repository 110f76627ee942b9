#pragma once
// Pelk::Global::AppConfigManager: the app configuration sent by the game server. Until the remote
// configuration lands, it holds only the edition switch "wqms" in memory, on unless set otherwise.
// Main thread only.
#include "src/foundation/Singleton.h"

namespace Pelk::Global {

class AppConfigManager : public Pelk::Utility::Singleton<AppConfigManager> {
public:
    // The edition switch: while on, the skin list hides the skins not available in this edition.
    static bool WQMS() { return Instance().wqms; }
    // Sets the switch in memory (not stored).
    void SetWQMS(bool value) { wqms = value; }

private:
    bool wqms = true;
};

} // namespace Pelk::Global
