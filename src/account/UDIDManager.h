#pragma once
// Pelk::Global::UDIDManager: the device id and the account id that the API host issues. Until the
// identity fetch lands, the ids are held in memory only, empty until SetIds gives them.
#include <string>

namespace Pelk::Global {

class UDIDManager {
public:
    static std::string UDID() { return ids().udid; }
    static std::string AUID() { return ids().auid; }
    static bool IsReady() { return !UDID().empty() && !AUID().empty(); }
    static void SetIds(std::string udid, std::string auid) {
        ids() = {std::move(udid), std::move(auid)};
    }

private:
    struct Ids {
        std::string udid;
        std::string auid;
    };
    static Ids& ids() {
        static Ids held;
        return held;
    }
};

} // namespace Pelk::Global
