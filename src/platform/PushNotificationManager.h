#pragma once
// Game::Manager::PushNotificationManager: the notification-permission facade the rest of the system
// uses. On this platform permission is always given; ClearNotification (called by the A/B values when
// the retention notification is switched off) cancels every local notification through the push
// front, whose scene object it makes. Plain singleton, all operations static; main thread only.
#include "src/foundation/Singleton.h"

namespace Game::Manager {

class PushNotificationManager : public Pelk::Utility::Singleton<PushNotificationManager> {
public:
    struct Keys {
        static constexpr const char* HAS_REQUESTED_NOTIFICATION = "ZB.WQ.PNM.HADDK";
    };
    static void ClearNotification();
    static void JudgeNeedRequestNotification() {}
    static bool HasRequestedNotification() { return true; }
    static bool HasOpenedNotification() { return true; }
    static void SetHasRequestedNotification();
    static void NeedOpenNotification();
};

} // namespace Game::Manager
