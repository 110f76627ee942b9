#pragma once
// Pelk::Global::UDIDManager: the device id (UDID) and the account id (AUID) that the API host issues.
// Both are kept in the preference store across launches, and the device id is mirrored to the
// platform keychain so that a reinstall can be told from a new user. The start-up fetches the ids once
// per run when they are not both known; every request, log record and token reads them.
//
// The ids are passed on unchanged into query parameters and the integrity token, so a reply is only
// taken when both ids are printable ASCII of at most kMaxIdLength characters.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "src/foundation/Singleton.h"

namespace Pelk::Global {

class UDIDManager : public Pelk::Utility::Singleton<UDIDManager> {
public:
    enum class NewUserStatus : int32_t { NewUser = 1, ProbablyOldUser = 2, ReinstallUser = 3 };

    struct Keys {
        static constexpr const char* UDID_KEY = "YT.WQ.UM.U";
        static constexpr const char* AUID_KEY = "YT.WQ.UM.A";
        static constexpr const char* AUID_CREATED_TIME_KEY = "YT.WQ.UM.ACTK";
        static constexpr const char* HAS_SET_KEYCHAIN_KEY = "UDID_HAS_SET_KEYCHAIN";
        // The keychain group shared by the maker's apps, then ".ios.shared.", the product name, "_UDID".
        static constexpr const char* KEYCHAIN_GROUP_PREFIX = "com.pomvex.shared";
        static const std::string& UDID_KEYCHAIN_KEY();
    };

    // The reply data of the identity request.
    struct UDIDResponseModel {
        std::string udid;
        std::string auid;
        int64_t user_ts = 0;
        bool wqms = false;
    };

    static constexpr std::size_t kMaxIdLength = 128;
    static constexpr const char* kIdentityPath = "/common/unique_device_id";

    // The device id: the cache, else the stored id, else the keychain copy, else the empty text.
    static std::string UDID();
    // The account id: the cache, else the stored id, else the empty text.
    static std::string AUID();
    static bool IsReady() { return !UDID().empty() && !AUID().empty(); }
    static NewUserStatus GetNewUserStatus();

    // Copies the device id to the keychain once per install.
    void CheckUDID();
    // Computes the status and fetches the ids when they are not both known; fails with the fetch's error.
    Engine::Task<void> TryFetchAsyncIfNeeded(float delay = 0);
    // The identity request; delay is not used.
    Engine::Task<void> St(float delay = 0);

    // The stored time of the last identity fetch; stores the current server time when none is stored.
    static int64_t AUIDCreatedTs();
    // Deletes the stored ids and the keychain copy (the caches stay).
    static void CleanUDID();

    // Whether an id from the server may be kept: 1 to kMaxIdLength printable ASCII characters.
    static bool IsAcceptableId(const std::string& id);

    std::optional<NewUserStatus> UserStatus;

    // Sets the cached ids (the empty text makes the next read look in the store again).
    static void SetIds(std::string udid, std::string auid);

private:
    struct Ids {
        std::string udid;
        std::string auid;
        bool udidCached = false;
    };
    static Ids& ids();
};

POMVEX_JSON_FIELDS(UDIDManager::UDIDResponseModel, (udid, "unique_device_id"), (auid, "auid"),
                   (user_ts, "user_ts"), (wqms, "wqms"))

} // namespace Pelk::Global
