#pragma once
// GameBoot: the desktop's start of the game. It opens the preference store in the persistent data
// folder, teaches the asset service the content kinds, loads the texts in the player's language,
// the catalogue and the default skin, the sound effects and the music, and loads the main scene.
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
    static void LoadSettings(const GameBootOptions& options);
    // After LoadSettings. Throws std::runtime_error with a clear message when content is missing or
    // unreadable.
    static void Start(const GameBootOptions& options);
    // The save pass and quit, as when the window closes.
    static void Quit();
};

} // namespace Pomvex
