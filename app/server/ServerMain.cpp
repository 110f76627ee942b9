// pomvex-server --port N --data-dir DIR [--address A] [--settings FILE]
// Serves the game's API on A (127.0.0.1) port N (0: a free one), keeps its state under DIR, and
// prints "pomvex-server listening on A:PORT" once it accepts connections. SIGINT or SIGTERM stops
// it cleanly. Settings: data/settings.json, then each --settings FILE, then POMVEX_<NAME>; the
// integrity-token key is "app_utils_token_key" (empty: tokens are not checked) and "jmo" the
// configuration value each token mixes in, "ad_check_id_salt" the salt of the ad check ids, as the
// game reads them; a connection that sends nothing for "server_read_timeout_ms" is closed.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/settings/Settings.h"
#include "server/GameServer.h"
#include "server/ServerSettings.h"

namespace {

int Usage(const std::string& problem) {
    std::cerr << "pomvex-server: " << problem << "\n"
              << "usage: pomvex-server --port N --data-dir DIR [--address A] [--settings FILE]\n";
    return 2;
}

bool ParsePort(const std::string& text, std::uint16_t& port) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int value = std::stoi(text);
    if (value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PomvexServer::GameServerOptions options;
    bool havePort = false, haveFolder = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--port") {
            if (!hasValue || !ParsePort(args[++i], options.port))
                return Usage("--port needs 0-65535");
            havePort = true;
        } else if (arg == "--data-dir") {
            if (!hasValue || args[i + 1].empty()) return Usage("--data-dir needs a folder");
            options.dataFolder = args[++i];
            haveFolder = true;
        } else if (arg == "--address") {
            if (!hasValue) return Usage("--address needs an address");
            options.address = args[++i];
        } else if (arg == "--settings") {
            if (!hasValue) return Usage("--settings needs a file");
            ++i; // read by Settings::Load
        } else {
            return Usage("unknown argument " + arg);
        }
    }
    if (!havePort || !haveFolder) return Usage("--port and --data-dir are required");

    // Block the stop signals in every thread; the main thread takes them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        Engine::SettingsOptions settingsOptions;
        std::filesystem::path base =
            std::filesystem::path(POMVEX_SOURCE_DIR) / "data" / "settings.json";
        Engine::Settings settings;
        if (std::filesystem::exists(base)) {
            settingsOptions.baseFile = base;
            settingsOptions.arguments = args;
            settings = Engine::Settings::Load(settingsOptions);
        }
        PomvexServer::ApplyGameSettings(options, settings);
        options.readTimeout = std::chrono::milliseconds(
            settings.GetInt("server_read_timeout_ms", static_cast<int>(options.readTimeout.count())));

        PomvexServer::GameServer server(options);
        server.Start();
        std::cout << "pomvex-server listening on " << server.endpoint() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
        std::cout << "pomvex-server stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pomvex-server: " << e.what() << "\n";
        return 1;
    }
}
