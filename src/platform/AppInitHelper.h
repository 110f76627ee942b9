#pragma once
// Pelk::Module::Common::Utility::AppInitHelper: the launch configuration step, first in the start-up
// chain. It asks the API for "/common/init/config", whose flag "gdpr" says whether a consent form must
// be offered; when it must, the consent plugin asks the player (ConsentHelper). The outcome decides
// whether the advertising id may travel with requests (UseIDFAAvailable, stored under "YT.WQ.UM.GK").
// Whether the start-up chain waits for the step is stored too ("AWAIT_GDPR_KEY", 1 at first; the app
// configuration writes it for the next launch). Static; main thread only.
#include <cstdint>

#include "engine/async/Task.h"
#include "engine/json/Json.h"

namespace Pelk::Module::Common::Utility {

class AppInitHelper {
public:
    static constexpr const char* GDPR_KEY = "YT.WQ.UM.GK";
    static constexpr const char* AWAIT_GDPR_KEY = "AWAIT_GDPR_KEY";

    // The data of the launch configuration reply.
    struct InitInfoModel {
        bool gdpr = false;
    };

    static bool NeedAwaitGDPR();
    static void SetNeedAwaitGDPR(bool value);
    // Loaded from the store on first read; -1 until then.
    static bool UseIDFAAvailable();
    static void SetUseIDFAAvailable(bool value);

    // Awaits the step when NeedAwaitGDPR (failing with its error), else starts it and completes at once.
    static Engine::Task<void> InitAppConfig();
    static Engine::Task<void> GetGDPRInfo();
    // One frame, then the consent request.
    static Engine::Task<void> AskCMP();
    static Engine::Task<bool> RequestInitInfo();

    // Forgets the permission in memory, as a new process (tests).
    static void ResetState() { idfaAvailableValue = -1; }

private:
    static inline int32_t idfaAvailableValue = -1;
};

POMVEX_JSON_FIELDS(AppInitHelper::InitInfoModel, (gdpr, "gdpr"))

} // namespace Pelk::Module::Common::Utility
