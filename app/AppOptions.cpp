/*
 * Turns the argument list into an AppOptions in two passes. The loop reads the options left to
 * right, with the small parsers above it checking each number, size and server name as it comes.
 * Only then are the combinations checked and the mode derived, so the order of options on the
 * command line does not matter. The first problem ends the parse with its reason in *error and no
 * options returned.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cstdio>

namespace Pomvex {
namespace {

// The whole text must be one decimal number: from_chars takes no leading space or plus sign, and
// stopping before the end, as at the "a" of "12a", counts as failure. Empty text and values beyond
// int fail through ec. After a failure out may still have been written, so callers look at the
// result first.
bool ParseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end check refuses trailing characters such as "2s". The range also keeps out what strtod
    // accepts by name: "nan" fails out >= 0 and "inf" fails out < 1e6.
    return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out < 1e6;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    // "540x960" splits at index 3 into 540 and 960. A second x, as in "540x960x2", leaves "960x2"
    // for the height, which ParseInt refuses.
    return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// "host:port" or "[v6]:port" with a port of 1-65535 and a host without spaces or slashes.
bool ParseHostAndPort(const std::string& text) {
    // The last colon is the separator, so "[::1]:8730" gives host "[::1]" and port 8730.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    int port = 0;
    if (!ParseInt(text.substr(colon + 1), port) || port < 1 || port > 65535) return false;
    const std::string host = text.substr(0, colon);
    return host.find_first_of(" /?#@\t") == std::string::npos;
}

} // namespace

const char* AppUsage() {
    return "usage: pomvex [--headless (--frames N | --autoplay SEED)] [--screenshot FILE --after "
           "SECONDS [--idle]]\n"
           "              [--size WxH] [--lang CODE] [--data-dir DIR] [--settings FILE] [--server "
           "HOST:PORT]\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    AppOptions o;
    bool headless = false, framesGiven = false, afterGiven = false;
    auto fail = [&](const std::string& why) -> std::optional<AppOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. The value is taken as
        // it stands: "--frames -5" reaches ParseInt as -5 and falls to the range check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseInt(v, o.frames) || o.frames < 0)
                return fail("--frames needs a count of frames");
            // Zero is a valid count and also the default of o.frames, so only this flag tells the
            // later checks that the option was given.
            framesGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotPath) || o.screenshotPath.empty())
                return fail("--screenshot needs a file name");
        } else if (arg == "--after") {
            if (!value(v) || !ParseSeconds(v, o.screenshotAfter))
                return fail("--after needs a number of seconds");
            afterGiven = true;
        } else if (arg == "--autoplay") {
            int seed = 0;
            // The seed is read as an int, so it runs from 0 to 2147483647 and the cast below
            // cannot change it.
            if (!value(v) || !ParseInt(v, seed) || seed < 0)
                return fail("--autoplay needs a seed (a whole number)");
            o.autoplaySeed = static_cast<uint32_t>(seed);
        } else if (arg == "--idle") {
            o.idle = true;
        } else if (arg == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 540x960");
        } else if (arg == "--lang") {
            if (!value(o.language) || o.language.empty())
                return fail("--lang needs a language code");
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (arg == "--settings") {
            if (!value(o.settingsFile) || o.settingsFile.empty())
                return fail("--settings needs a file");
        } else if (arg == "--server") {
            if (!value(o.server) || !ParseHostAndPort(o.server))
                return fail("--server needs HOST:PORT, e.g. 127.0.0.1:8730");
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (headless && !o.screenshotPath.empty())
        return fail("--headless and --screenshot cannot be combined");
    if (headless && !framesGiven && !o.autoplaySeed)
        return fail(
            "--headless needs --frames N or --autoplay SEED (a headless run has no window to "
            "close)");
    if (headless && framesGiven && o.autoplaySeed)
        return fail("--frames and --autoplay cannot be combined");
    if (!headless && o.screenshotPath.empty() && o.autoplaySeed)
        return fail("--autoplay goes with --headless or --screenshot");
    if (o.idle && (o.screenshotPath.empty() || o.autoplaySeed))
        return fail("--idle goes with --screenshot, without --autoplay");
    if (!headless && framesGiven) return fail("--frames goes with --headless");
    if (afterGiven && o.screenshotPath.empty()) return fail("--after goes with --screenshot");
    // Headless together with a screenshot was refused above, so at most one of these two
    // assignments runs; with neither, the mode stays Window.
    if (headless) o.mode = AppOptions::Mode::Headless;
    if (!o.screenshotPath.empty()) o.mode = AppOptions::Mode::Screenshot;
    return o;
}

} // namespace Pomvex
