/*
 * Takes a deep link through parsing, dispatch and opening, and supplies the query decoder that
 * this path relies on. SendOpenUrlEvent records the link, splits it with ParseAbsolute, checks
 * scheme and host, then pulls the target address out of the query with GetQueryString. That helper
 * rests on GetQueryPairs, which splits the text first and decodes each piece with MyUrlDeCode. The
 * opener and the list of recorded links are process-wide state held in function-level statics
 * without a lock.
 */
#include "src/platform/OpenUrlManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/app/Application.h"
#include "src/foundation/DevLog.h"
#include "src/foundation/ExceptionHelper.h"

namespace {

// The error of a link that is not an absolute address.
class UriFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ParsedLink {
    std::string scheme; // lower case
    std::string host;   // lower case
    std::string query;  // with its leading "?", or empty
};

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 0x7f have where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// An absolute address: a scheme, ":", and for a link with an authority "//" and a host; no blanks or
// control characters anywhere.
ParsedLink ParseAbsolute(const std::string& link) {
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) throw UriFormatException("invalid character in the address");
    const auto colon = link.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(link[0])))
        throw UriFormatException("the address has no scheme");
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(link[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            throw UriFormatException("invalid scheme");
    }
    ParsedLink parsed;
    parsed.scheme = Lower(link.substr(0, colon));
    std::string rest = link.substr(colon + 1);
    // The fragment goes before the query is looked for, otherwise a "?" inside the fragment would
    // be taken as the start of a query.
    const auto hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(hash);
    const auto question = rest.find('?');
    if (question != std::string::npos) {
        parsed.query = rest.substr(question);
        rest.erase(question);
    }
    if (rest.rfind("//", 0) == 0) {
        // Without a further "/" find returns npos, and npos - 2 is still a huge count, so substr
        // takes everything to the end.
        std::string authority = rest.substr(2, rest.find('/', 2) - 2);
        // User info is removed before the port is looked for, since it may hold a ":" of its own,
        // as in "user:pw@host".
        if (const auto at = authority.rfind('@'); at != std::string::npos)
            authority.erase(0, at + 1);
        // A bracketed IPv6 host is full of colons, so it is kept up to its "]" and never reaches
        // the port split.
        if (!authority.empty() && authority[0] == '[') {
            const auto close = authority.find(']');
            if (close == std::string::npos) throw UriFormatException("invalid host");
            authority = authority.substr(0, close + 1);
        } else if (const auto port = authority.find(':'); port != std::string::npos) {
            // An empty port passes: "host:" becomes "host".
            const std::string digits = authority.substr(port + 1);
            if (digits.find_first_not_of("0123456789") != std::string::npos)
                throw UriFormatException("invalid port");
            authority.erase(port);
        }
        parsed.host = Lower(authority);
    }
    return parsed;
}

// The match is anchored at the first character, so a blank before the scheme, already turned into
// "%20", makes the address fail.
bool IsWebAddress(const std::string& url) {
    const std::string lower = Lower(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string EscapeBlanks(const std::string& url) {
    std::string escaped;
    escaped.reserve(url.size());
    for (char c : url) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    return escaped;
}

OpenUrlManager::SystemOpener& Opener() {
    static OpenUrlManager::SystemOpener opener;
    return opener;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void OpenUrlManager::SetSystemOpener(SystemOpener opener) { Opener() = std::move(opener); }

namespace {
std::vector<std::string>& Sent() {
    static std::vector<std::string> held;
    return held;
}
} // namespace

const std::vector<std::string>& OpenUrlManager::SentLinks() { return Sent(); }
void OpenUrlManager::ClearSentLinks() { Sent().clear(); }

void OpenUrlManager::SendOpenUrlEvent(const std::string& openUrl,
                                      const std::optional<Engine::Json>&) {
    if (openUrl.empty()) return;
    // Room is made before the new link is added, so the 21st link pushes out the first. Recording
    // comes ahead of parsing, which is why rejected links are listed as well.
    if (Sent().size() >= 20) Sent().erase(Sent().begin());
    Sent().push_back(openUrl);
    ParsedLink link;
    try {
        link = ParseAbsolute(openUrl);
    } catch (...) {
        // Callers do not expect an error from a link: it is reported and goes nowhere.
        DevLog::LogError("OpenUrlManager: not an absolute address: " + openUrl);
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        return;
    }
    // Parsing has lower-cased both parts, so plain comparison also accepts "LOCAL". A link without
    // "//", such as "local:x", has an empty host and ends here.
    if (link.scheme.empty() || link.host.empty() || link.scheme != "local") return;
    if (link.host == OpenURL::Hosts::ShowShopInApp) return;
    if (link.host != OpenURL::Hosts::OpenUrl) return; // "feedback" and every other host: nothing
    // A blank ("+" or "%20" in the link) is not allowed in an address the system opens: it goes as
    // "%20", which the page receives as the same blank.
    const std::string url =
        EscapeBlanks(GetQueryString(link.query, OpenURL::Params::OpenUrlKey));
    // The browser opens web pages only; any other address the link carries goes nowhere.
    if (!IsWebAddress(url)) return;
    if (const SystemOpener& opener = Opener())
        opener(url);
    else
        Engine::Application::OpenURL(url);
}

std::string OpenUrlManager::GetQueryString(const std::string& uri, const std::string& key) {
    // Names are unique without regard to case in the list, so the first match is the only one. A
    // missing key and a key without a value both give an empty text.
    for (const auto& [name, value] : GetQueryPairs(uri, std::nullopt, true))
        if (EqualsIgnoreCase(name, key)) return value.value_or(std::string());
    return {};
}

OpenUrlManager::QueryPairs OpenUrlManager::GetQueryPairs(const std::string& queryString) {
    return GetQueryPairs(queryString, std::nullopt, true);
}

OpenUrlManager::QueryPairs OpenUrlManager::GetQueryPairs(const std::string& queryString,
                                                         const std::optional<std::string>& encoding,
                                                         bool isEncoded) {
    std::string text = queryString;
    // Pass only the query part: an address in front would run into the first name, "p?a=1"
    // becoming "pa=1". An escaped "%3F" survives, because decoding happens later.
    std::erase(text, '?');
    QueryPairs pairs;
    if (text.empty()) return pairs;
    size_t start = 0;
    // Runs once per segment, the last one included, so an empty segment counts too: "a=1&" also
    // yields a pair with an empty name and no value.
    for (;;) {
        const size_t amp = text.find('&', start);
        const std::string segment =
            text.substr(start, amp == std::string::npos ? amp : amp - start);
        std::string name;
        std::optional<std::string> value;
        // Only the first "=" separates, so "a=b=c" has the value "b=c".
        if (const auto eq = segment.find('='); eq != std::string::npos) {
            name = segment.substr(0, eq);
            value = segment.substr(eq + 1);
        } else {
            name = segment;
        }
        // Decoding must follow the splitting; done earlier, an escaped "%26" or "%3D" inside a
        // value would act as a separator.
        if (isEncoded) {
            name = MyUrlDeCode(name, encoding).value_or(std::string());
            value = MyUrlDeCode(value, encoding);
        }
        // A repeated name replaces the value but keeps the first one's place and spelling:
        // "a=1&b=2&A=3" gives a=3, then b=2.
        auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) {
            return EqualsIgnoreCase(pair.first, name);
        });
        if (same != pairs.end())
            same->second = std::move(value);
        else
            pairs.emplace_back(std::move(name), std::move(value));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return pairs;
}

std::optional<std::string> OpenUrlManager::MyUrlDeCode(
    const std::optional<std::string>& str, const std::optional<std::string>& /*encoding*/) {
    if (!str) return std::nullopt;
    if (str->find_first_of("%+") == std::string::npos) return str;
    std::string decoded;
    decoded.reserve(str->size());
    for (size_t i = 0; i < str->size(); ++i) {
        const char c = (*str)[i];
        if (c == '+') {
            // Both digits must lie inside the text, so the "%" of "100%" or "%4" is copied
            // unchanged and nothing is read past the end.
            decoded.push_back(' ');
        } else if (c == '%' && i + 2 < str->size() && HexValue((*str)[i + 1]) >= 0 &&
                   HexValue((*str)[i + 2]) >= 0) {
            // Each escape gives one byte: "%2F" is 2 * 16 + 15 = 47, "/". A multi-byte UTF-8
            // character is rebuilt by its escapes following one another.
            decoded.push_back(
                static_cast<char>(HexValue((*str)[i + 1]) * 16 + HexValue((*str)[i + 2])));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            decoded.push_back(c); // an escape that is not one stays as written
        }
    }
    return decoded;
}
