#pragma once
// AppOptions: the desktop game's command line, parsed into one struct.
//   --headless --frames N          no window, no sound; run N frames on the manual clock and exit
//   --headless --autoplay SEED     play one whole game with the seeded scripted player as fast as
//                                  possible, quit through the normal quit path, print a JSON summary
//   --screenshot FILE --after S    render offscreen, step S seconds at 1/60 s, write FILE (PNG), exit;
//                                  the scripted player plays meanwhile (seed 1, or --autoplay SEED)
//   --idle                         with --screenshot: nobody plays (the home screen stays)
//   --size WxH                     the logical screen size in pixels (default 540x960)
//   --lang CODE                    the interface language to start with
//   --data-dir DIR                 the persistent data folder (preferences, logs)
//   --settings FILE                a settings file laid over data/settings.json
//   --server HOST:PORT             the game server to use (default: the settings' hosts, and when
//                                  those are empty a local server started inside the game)
// A run without a window that gets SIGTERM or SIGINT leaves through the quit path, as a closed window
// does (a headless run of --frames then exits 0, an autoplay cut short prints its line with
// "ended":false and exits 1); a second signal ends it at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Pomvex {

struct AppOptions {
    enum class Mode { Window, Headless, Screenshot };
    Mode mode = Mode::Window;
    int frames = 0;
    std::string screenshotPath;
    double screenshotAfter = 0;
    int width = 540;
    int height = 960;
    std::string language;
    std::string dataDir;
    std::string settingsFile;
    std::string server;
    std::optional<uint32_t> autoplaySeed;
    bool idle = false;
    bool help = false;
};

// Parses the arguments after the program name. Nullopt with the reason in *error on an unknown
// option, a missing or malformed value, or options that do not go together.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);

const char* AppUsage();

} // namespace Pomvex
