#pragma once
// Pelk::Network::CookieHelper: the session cookie of the API. A "Set-Cookie" reply header is kept
// in memory and stored; later requests send it as "Cookie". The cookie is a secret: it is stored in
// the encrypted preference store, never in the clear, and never logged. Static; main thread only.
#include <string>

#include "engine/net/WebRequest.h"

namespace Pelk::Network {

class CookieHelper {
public:
    static constexpr const char* COOKIE_KEY = "Pelk.Network.CookieHelper.Cookie";

    // Keeps and stores a non-empty "Set-Cookie" header of the reply.
    static void CheckRequestForSetCookie(const Engine::WebRequest& request);
    // Stores the text encrypted, or deletes the stored one for an empty text.
    static void SaveCookie(const std::string& cookie);
    // The kept text, or the stored one when none is kept.
    static std::string GetCookie();
    // Sets "Cookie" on the request when a cookie is known (loading the stored one first).
    static void UpdateSetCookieInRequest(Engine::WebRequest& request);
    static void ClearCookies();

private:
    static inline std::string cookie;
};

} // namespace Pelk::Network
