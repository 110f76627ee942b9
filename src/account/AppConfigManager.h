#pragma once
// Pelk::Global::AppConfigManager: the app configuration sent by the game server. Until the remote
// configuration lands, it holds only the edition switch "wqms", on unless set otherwise, and the
// fallback addresses "ip_list", missing unless set, in memory.
// Main thread only.
#include <string>
#include <vector>

#include "src/foundation/Singleton.h"

namespace Pelk::Global {

class AppConfigManager : public Pelk::Utility::Singleton<AppConfigManager> {
public:
    // The edition switch: while on, the skin list hides the skins not available in this edition.
    static bool WQMS() { return Instance().wqms; }
    // Sets the switch in memory (not stored).
    void SetWQMS(bool value) { wqms = value; }

    // The comma-separated "ip_list" split at every ",", empty pieces kept, nothing trimmed; a missing
    // or empty value gives an empty list.
    static std::vector<std::string> IPsList() {
        const std::string& text = Instance().ipList;
        std::vector<std::string> list;
        if (text.empty()) return list;
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type comma = text.find(',', start);
            list.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos) return list;
            start = comma + 1;
        }
    }
    // Sets "ip_list" in memory (not stored).
    void SetIPList(std::string value) { ipList = std::move(value); }

private:
    bool wqms = true;
    std::string ipList;
};

} // namespace Pelk::Global
