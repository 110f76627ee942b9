#pragma once
// Pelk::Global::UserManager: the player's wealth as the server last reported it. Until the wealth
// service is built it only keeps the last reported wealth. Main thread only.
#include <optional>
#include <vector>

#include "engine/json/Json.h"

namespace Pelk::Global {

class UserManager {
public:
    // The reply data of a wealth request and the payload of a wealth push.
    struct WealthModel {
        std::vector<Engine::Json> Privileges;
    };

    static void SyncWealthModel(const WealthModel& model) { wealth() = model; }
    static const std::optional<WealthModel>& Wealth() { return wealth(); }
    static void ForgetWealth() { wealth().reset(); }

private:
    static std::optional<WealthModel>& wealth() {
        static std::optional<WealthModel> held;
        return held;
    }
};

POMVEX_JSON_FIELDS(UserManager::WealthModel, (Privileges, "privileges"))

} // namespace Pelk::Global
