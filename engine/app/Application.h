#pragma once
// Engine::Application: the running application as the game sees it: its folders and version, the
// network, quitting, and the life-cycle reports of the platform.
//
// Life cycle: the platform back end reports focus, pause and quit with NotifyFocus, NotifyPause and
// NotifyQuit; each report that changes the state reaches every active behaviour
// (OnApplicationFocus / OnApplicationPause / OnApplicationQuit) and then the subscribers of
// focusChanged / pauseChanged / quitting. On the desktop the window back end maps:
//   window focus lost / gained  -> NotifyFocus(false) / NotifyFocus(true)
//   minimised / restored        -> NotifyPause(true) / NotifyPause(false)
//   window closed               -> NotifyPause(true), then NotifyQuit()  (the app's background work
//                                  runs, as when a phone app goes away, before it quits)
//   first frame of the window   -> NotifyLaunchResume(): a phone reports a resume as the app starts,
//                                  and services count on it (the first resume they see is the launch)
// NotifyQuit (and Quit) also asks the loop to stop after the current frame.
// Main thread only. The life-cycle state and events belong to the current runtime; the rest is
// process-wide.
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Application {
public:
    // The folder for files that outlive the process, made when missing: the folder set with
    // SetPersistentDataPath (the executable's --data-dir), else $XDG_DATA_HOME/pomvex, else
    // ~/.local/share/pomvex. No trailing separator.
    static std::string persistentDataPath();
    // An empty folder goes back to the default.
    static void SetPersistentDataPath(const std::string& folder);
    // True in the first session after the persistent data folder was made: when this process first
    // resolved the folder it was missing (and was made then). Stays so for the whole session.
    static bool isFirstRun();

    // The folder for files the app may lose at any time (download caches), made when missing: the
    // folder set with SetTemporaryCachePath, else "cache" inside a persistent data folder set with
    // SetPersistentDataPath, else $XDG_CACHE_HOME/pomvex, else ~/.cache/pomvex. No trailing separator.
    static std::string temporaryCachePath();
    static void SetTemporaryCachePath(const std::string& folder);

    // Opens an http or https address in the desktop's browser: the opener program (xdg-open) is
    // started directly with the address as its only argument, never through a shell. Any other
    // address (another scheme, white space or control characters in it) opens nothing. Returns
    // whether the opener was started. The opener's exit is collected on a later call.
    static bool OpenURL(const std::string& url);
    // The program OpenURL starts, looked up on PATH; empty goes back to xdg-open.
    static void SetUrlOpener(const std::string& program);

    // The version name, "1.0.0" (the project's version).
    static std::string version();
    // "Linux", "Android", "Windows" or "macOS".
    static std::string platform();

    // On the desktop: reachable through the local network while any interface other than loopback
    // is up and running. A test may fix the answer.
    static NetworkReachability internetReachability();
    static void SetInternetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // Frames per second the loop aims at (<= 0: as fast as it can).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Quits as the platform's quit does: OnApplicationQuit and the quitting event, then the loop stops.
    static void Quit();

    static bool isFocused();
    static bool isPaused();
    static bool isQuitting();

    // For the platform back end; a report that repeats the current state is ignored.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void NotifyQuit();
    // The resume report of the launch: OnApplicationPause(false) and pauseChanged(false), although the
    // app was never paused. Once per runtime; nothing happens once any pause was reported.
    static void NotifyLaunchResume();

    static Event<bool>& focusChanged();
    static Event<bool>& pauseChanged();
    static Event<>& quitting();
};

} // namespace Engine
