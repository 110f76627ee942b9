#pragma once
// OpenUrlManager: the deep-link service that opens addresses the server sends. Until it lands, a
// link goes nowhere; the links handed to it are kept (newest last, at most 20) so callers' links
// can be seen. Main thread only.
#include <string>
#include <vector>

class OpenUrlManager {
public:
    static void SendOpenUrlEvent(const std::string& url) {
        std::vector<std::string>& held = links();
        if (held.size() >= 20) held.erase(held.begin());
        held.push_back(url);
    }
    static const std::vector<std::string>& SentLinks() { return links(); }
    static void ClearSentLinks() { links().clear(); }

private:
    static std::vector<std::string>& links() {
        static std::vector<std::string> held;
        return held;
    }
};
