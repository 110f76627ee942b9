#pragma once
// GameBoot: the desktop's start of the game. It opens the preference store in the persistent data
// folder, installs the desktop's stand-ins for the phone's outside services and the hooks between
// the layers' services, teaches the asset service the content kinds and the scenes, sets the
// language asked for, and opens the start-up scene, whose chain brings every service up against the game server and loads the main scene.
// Main thread only; needs a running Runtime with its graphics open.
#include <string>

#include "engine/settings/Settings.h"

namespace Pomvex {

struct GameBootOptions {
    std::string contentDir;    // the data/ folder
    std::string persistentDir; // where the preferences and logs live
    std::string language;      // a language code to start with ("" = stored or device language)
    std::string settingsFile;  // a settings file laid over the shipped settings ("" = none)
};

class GameBoot {
public:
    // Reads the shipped settings and the caller's settings file and hands the preference store its
    // key and marker. Runs before anything opens, so that unusable settings stop the game at once.
    // Throws std::exception with a message that names the file or the setting (never a value).
    static Engine::Settings LoadSettings(const GameBootOptions& options);
    // Points the client at the game server: the API and the socket hosts ("host:port"); the local
    // server in the process is reached over plain http and ws on loopback, a named one with the
    // schemes of the settings.
    static void UseServer(const Engine::Settings& settings, const std::string& apiHost,
                          const std::string& socketHost, bool local);
    // After LoadSettings. Throws std::runtime_error with a clear message when content is missing or
    // unreadable.
    static void Start(const GameBootOptions& options);
    // The save pass and quit, as when the window closes.
    static void Quit();
};

} // namespace Pomvex
