/*
 * Recomputes the keyed code from the request's own query values and compares it with the one the
 * token carries. Shape checks come first, so the hash is computed only for well-formed parts. A
 * missing token is reported apart from a wrong one, which lets the caller decide what absence
 * means.
 */
#include "server/IntegrityToken.h"

#include <algorithm>
#include <cctype>

#include "engine/crypto/HmacSha256.h"

namespace PomvexServer {

namespace {

bool IsCode(const std::string& text) {
    // Upper-case digits are refused, since the code is later compared as text.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool IsDecimal(const std::string& text) {
    // The digits stay text and enter the message as sent, leading zeros included.
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Compares without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Any differing bit stays set in diff, so it ends at 0 only for equal texts.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

TokenVerdict CheckIntegrityToken(const std::string& key, const RecordedRequest& request,
                                 std::int64_t configValue) {
    std::optional<std::string> token = request.Query("jms");
    if (!token) return TokenVerdict::Absent;
    // Splits at the first dot; a second one would land in the code and fail IsCode.
    size_t dot = token->find('.');
    if (dot == std::string::npos) return TokenVerdict::Invalid;

    std::string s = token->substr(0, dot);
    std::string code = token->substr(dot + 1);
    std::string u = request.Query("unique_device_id").value_or("");
    std::string t = request.Query("ts").value_or("");
    if (!IsDecimal(s) || !IsCode(code) || u.empty() || !IsDecimal(t)) return TokenVerdict::Invalid;
    // With s "12", device id "abc", ts "1700" and the default configValue the message is
    // "12|abc|3|1700|0". The length counts bytes, not characters.
    std::string message =
        s + "|" + u + "|" + std::to_string(u.size()) + "|" + t + "|" + std::to_string(configValue);
    std::string expected = Engine::HmacSha256::Hex(Engine::AsBytes(key), Engine::AsBytes(message));
    return SameText(expected, code) ? TokenVerdict::Valid : TokenVerdict::Invalid;
}

} // namespace PomvexServer
