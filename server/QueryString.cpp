/*
 * Cuts a request target into its path and its decoded name-value pairs. Pairs are split on the raw
 * text and decoded afterwards, so an escaped "&" or "=" stays inside its value.
 */
#include "server/QueryString.h"

namespace PomvexServer {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Without a "?" the whole target is the path. Escapes are not decoded.
std::string TargetPath(std::string_view target) {
    return std::string(target.substr(0, target.find('?')));
}

std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Order and repeated names are kept: "/x?a=1&b&&c=d=e" gives (a, "1"), (b, ""), (c, "d=e"), the
// empty part being skipped.
std::vector<NameValue> ParseQuery(std::string_view target) {
    std::vector<NameValue> pairs;
    size_t question = target.find('?');
    if (question == std::string_view::npos) return pairs;
    std::string_view query = target.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        if (!part.empty()) {
            size_t eq = part.find('=');
            if (eq == std::string_view::npos)
                pairs.emplace_back(FormDecode(part), std::string());
            else
                pairs.emplace_back(FormDecode(part.substr(0, eq)), FormDecode(part.substr(eq + 1)));
        }
        // Needed before the step below: npos + 1 wraps to 0, and the last part would be read
        // forever.
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return pairs;
}

} // namespace PomvexServer
