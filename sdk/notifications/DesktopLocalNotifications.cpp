/*
 * Turns each notification call into one JSON object, started by a shared helper with time and
 * action, and appends it to the JSON-lines file. Registering, sending and cancelling write to the
 * same file, so its lines follow the order of the calls. Nothing is read back: a send does not
 * check that its channel was registered.
 */
#include "sdk/notifications/DesktopLocalNotifications.h"

namespace Sdk::Notifications {

namespace {
Engine::Json Record(const char* action) {
    Engine::Json record = Engine::Json::object();
    record["time"] = JsonLinesFile::NowMilliseconds();
    record["action"] = action;
    return record;
}
} // namespace

void DesktopLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Engine::Json record = Record("register_channel");
    record["id"] = channel.id;
    record["name"] = channel.name;
    record["importance"] = channel.importance;
    record["description"] = channel.description;
    file_.Append(record);
}

int32_t DesktopLocalNotifications::SendNotification(const LocalNotification& notification,
                                                    const std::string& channelId) {
    // Ids count 1, 2, 3 for the life of this object, and a cancel does not reset them. A new
    // object starts at 1 again, so ids can repeat in a file kept across runs.
    const int32_t id = nextId_++;
    Engine::Json record = Record("send");
    record["id"] = id;
    record["channel"] = channelId;
    record["title"] = notification.title;
    record["text"] = notification.text;
    record["small_icon"] = notification.smallIcon;
    record["fire_time"] = notification.fireTimeMilliseconds;
    record["intent_data"] = notification.intentData;
    file_.Append(record);
    return id;
}

void DesktopLocalNotifications::CancelAllNotifications() { file_.Append(Record("cancel_all")); }

} // namespace Sdk::Notifications
