/*
 * Resolves the device and account ids from a memory cache, the preference store and the keychain,
 * and requests them from the API host when either is unknown. TryFetchAsyncIfNeeded ties the steps
 * together: it classifies the user, runs the request if needed and then makes sure the keychain
 * holds the device id. A reply is validated in full before anything is stored, and the cache is
 * filled last. The classification has to come before the first UDID() call, since both share the
 * cached device id.
 */
#include "src/account/UDIDManager.h"

#include "engine/storage/PlayerPrefs.h"
#include "src/account/AppConfigManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/net/ErrorInfo.h"
#include "src/net/NetworkHelper.h"

namespace Pelk::Global {

using Engine::PlayerPrefs;
using Pelk::Utility::BaseUtilities;

// The product name is read on the first call and the key then stays fixed for the run, so the name
// must be available by then.
const std::string& UDIDManager::Keys::UDID_KEYCHAIN_KEY() {
    static const std::string key =
        std::string(KEYCHAIN_GROUP_PREFIX) + ".ios.shared." + BaseUtilities::AppName() + "_UDID";
    return key;
}

UDIDManager::Ids& UDIDManager::ids() {
    static Ids held;
    return held;
}

void UDIDManager::SetIds(std::string udid, std::string auid) {
    ids().udid = std::move(udid);
    ids().auid = std::move(auid);
    // An empty device id clears the flag, so GetNewUserStatus looks in the store again.
    ids().udidCached = !ids().udid.empty();
}

std::string UDIDManager::UDID() {
    Ids& held = ids();
    // The test is on the text and not on udidCached, so while no id is known each call searches
    // the store and the keychain again.
    if (!held.udid.empty()) return held.udid;
    std::string found = PlayerPrefs::GetString(Keys::UDID_KEY);
    // After a reinstall the store is empty but the keychain can still hold the id. The id found
    // there goes into the cache only, not back into the store.
    if (found.empty()) found = BaseUtilities::GetKeyChainValue(Keys::UDID_KEYCHAIN_KEY());
    held.udid = found;
    held.udidCached = true;
    return found;
}

std::string UDIDManager::AUID() {
    Ids& held = ids();
    if (!held.auid.empty()) return held.auid;
    held.auid = PlayerPrefs::GetString(Keys::AUID_KEY);
    return held.auid;
}

UDIDManager::NewUserStatus UDIDManager::GetNewUserStatus() {
    Ids& held = ids();
    // Reads the store alone, without the keychain fallback of UDID(). An id found here means the
    // install already had one, while an id found only in the keychain below means a reinstall.
    if (!held.udidCached) {
        held.udid = PlayerPrefs::GetString(Keys::UDID_KEY);
        held.udidCached = true;
    }
    if (!held.udid.empty()) return NewUserStatus::ProbablyOldUser;
    return BaseUtilities::GetKeyChainValue(Keys::UDID_KEYCHAIN_KEY()).empty()
               ? NewUserStatus::NewUser
               : NewUserStatus::ReinstallUser;
}

void UDIDManager::CheckUDID() {
    // The flag lives in the preference store. It is set only after a non-empty id was written, so
    // a run without an id leaves the copy to a later call.
    if (PlayerPrefs::GetInt(Keys::HAS_SET_KEYCHAIN_KEY, 0) != 0) return;
    const std::string udid = UDID();
    if (udid.empty()) return;
    BaseUtilities::SaveKeyChainValue(Keys::UDID_KEYCHAIN_KEY(), udid);
    PlayerPrefs::SetInt(Keys::HAS_SET_KEYCHAIN_KEY, 1);
}

Engine::Task<void> UDIDManager::TryFetchAsyncIfNeeded(float delay) {
    // Must run before IsReady(), which calls UDID() and may put the keychain copy in the cache. A
    // reinstall would then read as ProbablyOldUser.
    UserStatus = GetNewUserStatus();
    if (!IsReady()) co_await St(delay);
    // Comes after the request so that a freshly issued id is seen. If St throws, this step is not
    // reached, but UserStatus is already set.
    CheckUDID();
}

// The length is checked first, so the loop sees at most kMaxIdLength characters. Where char is
// signed, bytes from 0x80 up are negative and fail the lower bound; where it is unsigned, they
// fail the upper one. A space (0x20) passes.
bool UDIDManager::IsAcceptableId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (const char c : id)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

Engine::Task<void> UDIDManager::St(float /*delay*/) {
    using Pelk::Network::ErrorInfo;
    using Pelk::Network::NetworkHelper;
    Pelk::Network::Response<UDIDResponseModel> response =
        co_await NetworkHelper::SimpleGetResponseAsync<UDIDResponseModel>(
            kIdentityPath, std::nullopt, {}, /*timeoutInterval=*/5, /*maxRetryCount=*/2);
    // An error without details falls through to the data checks below.
    if (response.HasError() && response.CurrentErrorInfo) throw *response.CurrentErrorInfo;
    // A reply without data, or with an id that is missing or not fit to pass on, is no answer.
    if (!response.Data || !IsAcceptableId(response.Data->udid) ||
        !IsAcceptableId(response.Data->auid))
        throw ErrorInfo::NoResponseErrorInfo();
    const UDIDResponseModel& data = *response.Data;
    // Starts only after both ids passed the checks, so a bad reply leaves the stored ids as they
    // were.
    PlayerPrefs::WriteBatch([&] {
        PlayerPrefs::SetString(Keys::AUID_KEY, data.auid);
        PlayerPrefs::SetString(Keys::UDID_KEY, data.udid);
        PlayerPrefs::SetString(Keys::AUID_CREATED_TIME_KEY,
                               std::to_string(BaseUtilities::GetMillisecondTimestamp()));
    });
    // Written whatever HAS_SET_KEYCHAIN_KEY says, so the keychain follows a newly issued id even
    // when CheckUDID has already done its copy.
    BaseUtilities::SaveKeyChainValue(Keys::UDID_KEYCHAIN_KEY(), data.udid);
    AppConfigManager::Instance().SetWQMS(data.wqms);
    SetIds(data.udid, data.auid);
}

int64_t UDIDManager::AUIDCreatedTs() {
    std::string stored = PlayerPrefs::GetString(Keys::AUID_CREATED_TIME_KEY, "0");
    // std::stoll throws on an empty text, so an empty entry is read as 0.
    if (stored.empty()) stored = "0";
    std::size_t used = 0;
    const int64_t value = std::stoll(stored, &used);
    // std::stoll stops at the first character that is no digit: "12x" gives 12 with used 2 against
    // a size of 3, and is rejected here.
    if (used != stored.size()) throw std::invalid_argument("AUIDCreatedTs: not a decimal integer");
    // A 0 is returned as it is when the key exists; the current time is stored only when the key
    // is missing.
    if (value != 0 || PlayerPrefs::HasKey(Keys::AUID_CREATED_TIME_KEY)) return value;
    const int64_t now = BaseUtilities::GetMillisecondTimestamp();
    PlayerPrefs::SetString(Keys::AUID_CREATED_TIME_KEY, std::to_string(now));
    return now;
}

// The creation time and the keychain flag stay in the store. The next St writes the keychain copy
// again.
void UDIDManager::CleanUDID() {
    PlayerPrefs::DeleteKey(Keys::UDID_KEY);
    PlayerPrefs::DeleteKey(Keys::AUID_KEY);
    BaseUtilities::RemoveKeyChainValue(Keys::UDID_KEYCHAIN_KEY());
}

} // namespace Pelk::Global
