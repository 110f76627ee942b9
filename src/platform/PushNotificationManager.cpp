/*
 * Passes notification requests on to the push front, doing nothing when its instance is null, and
 * stores a mark that permission was requested, which HasRequestedNotification does not read.
 */
#include "src/platform/PushNotificationManager.h"

#include "engine/storage/PlayerPrefs.h"
#include "src/platform/PushManager.h"

namespace Game::Manager {

void PushNotificationManager::ClearNotification() {
    if (PushManager* front = PushManager::Instance()) front->ClearLocalNotification();
}

void PushNotificationManager::SetHasRequestedNotification() {
    Engine::PlayerPrefs::SetInt(Keys::HAS_REQUESTED_NOTIFICATION, 1);
}

void PushNotificationManager::NeedOpenNotification() {
    if (PushManager* front = PushManager::Instance()) front->TryRequestNotificationAuth();
}

} // namespace Game::Manager
