#pragma once
// How many server-log records of one name and label a launch made: those the server stored and
// those the game still holds for a later upload. Main thread only, like the server log itself.
#include <string>

#include "server/GameServer.h"
#include "src/platform/ServerLogManager.h"

namespace TestSupport {

inline int TrackedRecords(PomvexServer::GameServer& server, const std::string& name,
                          const std::string& label) {
    int count = 0;
    for (const LogEvent& record : ServerLogManager::Pending())
        count += record.event == name && record.label == label;
    for (const auto& log : server.store().Logs())
        count += log.event == name && log.label == label;
    return count;
}

} // namespace TestSupport
