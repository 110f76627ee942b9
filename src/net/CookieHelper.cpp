/*
 * Captures the cookie that a reply sets and puts it on later requests, keeping one copy in memory
 * in front of another in the player preferences. Reads prefer the memory copy and fall back to the
 * stored one.
 */
#include "src/net/CookieHelper.h"

#include <exception>

#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"

namespace Pelk::Network {

using Game::Helper::GameHelper;

void CookieHelper::CheckRequestForSetCookie(const Engine::WebRequest& request) {
    const std::string setCookie = request.GetResponseHeader("Set-Cookie").value_or(std::string());
    if (setCookie.empty()) return;
    // SaveCookie passes storage exceptions to ExceptionHelper, so after a failed write the cookie
    // is still kept in memory for this run.
    SaveCookie(setCookie);
    cookie = setCookie;
}

void CookieHelper::SaveCookie(const std::string& text) {
    try {
        if (text.empty())
            GameHelper::DeletePlayerPrefKey(COOKIE_KEY);
        else
            GameHelper::SetPlayerPrefForString(COOKIE_KEY, text);
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

std::string CookieHelper::GetCookie() {
    if (!cookie.empty()) return cookie;
    return GameHelper::GetPlayerPrefForString(COOKIE_KEY);
}

void CookieHelper::UpdateSetCookieInRequest(Engine::WebRequest& request) {
    if (cookie.empty()) cookie = GameHelper::GetPlayerPrefForString(COOKIE_KEY);
    if (!cookie.empty()) request.SetRequestHeader("Cookie", cookie);
}

void CookieHelper::ClearCookies() {
    // Both copies must go, since UpdateSetCookieInRequest would send whichever one remained.
    GameHelper::DeletePlayerPrefKey(COOKIE_KEY);
    cookie.clear();
}

} // namespace Pelk::Network
