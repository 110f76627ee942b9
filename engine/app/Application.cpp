/*
 * Finds and makes the app's folders, opens web addresses, checks the network and passes life-cycle
 * reports on. Settings of the process sit in one static ProcessState, while focus, pause and quit
 * state is a Lifecycle service of the current runtime. A Notify method checks the recorded state,
 * updates it, calls the behaviours through Runtime and then raises the matching event. The queries
 * isFocused, isPaused and isQuitting go through PeekLifecycle and so also answer without a
 * runtime.
 */
#include "engine/app/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/loop/Runtime.h"

namespace Engine {

namespace {

// The life-cycle state of one runtime.
struct Lifecycle {
    bool focused = true;
    bool paused = false;
    bool quitReported = false;
    bool pauseReported = false; // any pause or resume report, the launch's included
    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    Event<> quitting;
};

Lifecycle& CurrentLifecycle() { return Runtime::Current().Service<Lifecycle>(); }

// Null without a runtime or when FindService finds no Lifecycle. The callers then answer with the
// start values: focused, not paused, not quitting.
const Lifecycle* PeekLifecycle() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindService<Lifecycle>() : nullptr;
}

// The mutex guards firstRun alone; the other fields rely on the main-thread rule.
struct ProcessState {
    std::string persistentDataPath; // set by the executable; empty: the default
    std::string temporaryCachePath; // empty: the default
    std::string urlOpener;          // empty: xdg-open
    std::vector<pid_t> openers;     // started and not yet collected
    std::optional<NetworkReachability> reachability;
    // Per data folder, whether it was missing when this process first resolved it.
    std::mutex firstRunMutex;
    std::map<std::string, bool> firstRun;
};

ProcessState& Process() {
    // Built on first use, so it is ready even when another file's static initialiser calls in.
    static ProcessState state;
    return state;
}

// A non-empty HOME wins, then the user's passwd entry, then the temporary folder. The error_code
// overload keeps that last step from throwing.
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec);
}

std::filesystem::path DefaultDataFolder() {
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "pomvex";
    return HomeFolder() / ".local" / "share" / "pomvex";
}

std::string MadeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // a failure shows when a file is written there
    // Works on the text alone, without following symbolic links: "/data/./cache/" becomes
    // "/data/cache/", and the loop then drops the last slash. The size test keeps the root "/"
    // whole.
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::filesystem::path DefaultCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "pomvex";
    return HomeFolder() / ".cache" / "pomvex";
}

// Only web addresses, and only as one clean argument: no white space or control characters.
bool IsOpenableUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        return url.size() > n && std::equal(prefix, prefix + n, url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // The unsigned parameter matters: byte 0xC3 of a UTF-8 letter is 195 here and passes, but as a
    // signed char it would be -61 and count as a control character.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// With WNOHANG, waitpid gives 0 while the child still runs, and such a pid stays. A pid just
// reaped, or one that gives -1, is dropped, since its number may come to name another process.
void CollectFinishedOpeners(std::vector<pid_t>& openers) {
    openers.erase(std::remove_if(openers.begin(), openers.end(),
                                 [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                  openers.end());
}

bool NonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool up = false;
    // Ends through its condition, not a return, so freeifaddrs below is reached in either case.
    for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!it->ifa_addr) continue;
        int family = it->ifa_addr->sa_family;
        unsigned flags = it->ifa_flags;
        // The family test skips link-layer entries, so an interface that is up but has no IP
        // address does not count.
        up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
             (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up;
}

} // namespace

std::string Application::persistentDataPath() {
    std::filesystem::path folder = Process().persistentDataPath.empty()
                                       ? DefaultDataFolder()
                                       : std::filesystem::path(Process().persistentDataPath);
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    std::error_code ec;
    {
        // Must come before create_directories, after which the folder would no longer be missing.
        // Only the first resolve of a path writes its entry, so a true stays true on later calls.
        // The key is the normalised text, so "/data" and "/data/" share one entry.
        ProcessState& state = Process();
        std::lock_guard lock(state.firstRunMutex);
        if (!state.firstRun.count(text))
            state.firstRun[text] = !std::filesystem::exists(folder, ec);
    }
    std::filesystem::create_directories(folder, ec); // a failure shows when a file is written there
    return text;
}

bool Application::isFirstRun() {
    // This call fills the map entry read below. It takes firstRunMutex itself, so it has to finish
    // before the lock here: a std::mutex locked twice by one thread deadlocks.
    const std::string folder = persistentDataPath();
    ProcessState& state = Process();
    std::lock_guard lock(state.firstRunMutex);
    return state.firstRun[folder];
}

// Makes no folder yet; the next persistentDataPath call does. The first-run answer is kept per
// folder, so isFirstRun then speaks of the new one.
void Application::SetPersistentDataPath(const std::string& folder) {
    Process().persistentDataPath = folder;
}

// The folder is made again on each call, so one deleted while the app runs comes back. With the
// data folder set to "/data/app" and no cache folder set, the result is "/data/app/cache".
std::string Application::temporaryCachePath() {
    const ProcessState& state = Process();
    if (!state.temporaryCachePath.empty()) return MadeFolder(state.temporaryCachePath);
    if (!state.persistentDataPath.empty())
        return MadeFolder(std::filesystem::path(state.persistentDataPath) / "cache");
    return MadeFolder(DefaultCacheFolder());
}

void Application::SetTemporaryCachePath(const std::string& folder) {
    Process().temporaryCachePath = folder;
}

bool Application::OpenURL(const std::string& url) {
    ProcessState& state = Process();
    // Runs before the address is checked, so even a refused call reaps openers that have exited
    // and would otherwise stay as zombies.
    CollectFinishedOpeners(state.openers);
    if (!IsOpenableUrl(url)) return false;
    std::string program = state.urlOpener.empty() ? "xdg-open" : state.urlOpener;
    // The array must end with a null pointer. It borrows the text of program and url, and both
    // outlive the spawn call.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Zero means the child was started. Its exit status is not looked at, so true does not promise
    // that a page was shown.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    state.openers.push_back(pid);
    return true;
}

void Application::SetUrlOpener(const std::string& program) { Process().urlOpener = program; }

std::string Application::version() { return POMVEX_VERSION; }

// Android is tested first because its compilers define __linux__ as well.
std::string Application::platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

NetworkReachability Application::internetReachability() {
    // An override wins over the interface check, and is the only way to get
    // ReachableViaCarrierDataNetwork here. Without one, the interfaces are listed anew on each
    // call.
    if (Process().reachability) return *Process().reachability;
    return NonLoopbackInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                    : NetworkReachability::NotReachable;
}

void Application::SetInternetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    Process().reachability = reachability;
}

// Without a runtime this gives the default of RuntimeOptions, whereas the setter goes through
// Runtime::Current().
int Application::targetFrameRate() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->targetFrameRate() : RuntimeOptions{}.targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) { Runtime::Current().SetTargetFrameRate(fps); }

void Application::Quit() { NotifyQuit(); }

bool Application::isFocused() {
    const Lifecycle* s = PeekLifecycle();
    return !s || s->focused;
}

bool Application::isPaused() {
    const Lifecycle* s = PeekLifecycle();
    return s && s->paused;
}

bool Application::isQuitting() {
    const Lifecycle* s = PeekLifecycle();
    return s && s->quitReported;
}

void Application::NotifyFocus(bool focused) {
    Lifecycle& s = CurrentLifecycle();
    if (s.focused == focused) return;
    // Recorded before anyone is told, so a handler that asks isFocused sees the new value and a
    // repeated report from inside a handler stops at the test above.
    s.focused = focused;
    Runtime::Current().SendApplicationFocus(focused);
    s.focusChanged.Raise(focused);
}

void Application::NotifyPause(bool paused) {
    Lifecycle& s = CurrentLifecycle();
    // A resume that comes before any pause stops here, since paused starts false. It leaves
    // pauseReported unset, so NotifyLaunchResume can still make its report.
    if (s.paused == paused) return;
    s.paused = paused;
    s.pauseReported = true;
    Runtime::Current().SendApplicationPause(paused);
    s.pauseChanged.Raise(paused);
}

void Application::NotifyLaunchResume() {
    Lifecycle& s = CurrentLifecycle();
    // A real pause or resume sets pauseReported too, so a launch report that comes late is dropped
    // instead of telling the app of a second resume.
    if (s.pauseReported || s.paused) return;
    s.pauseReported = true;
    Runtime::Current().SendApplicationPause(false);
    s.pauseChanged.Raise(false);
}

void Application::NotifyQuit() {
    Lifecycle& s = CurrentLifecycle();
    if (s.quitReported) return;
    // Set before the handlers run, so a handler that calls Quit again does not start a second
    // round. It is not cleared afterwards.
    s.quitReported = true;
    Runtime::Current().SendApplicationQuit();
    s.quitting.Raise();
    // Comes last, so behaviours and subscribers have had their quit calls before the loop is asked
    // to stop.
    Runtime::Current().RequestQuit();
}

// Subscribers are held by the current runtime's Lifecycle, so they do not carry over to another
// runtime.
Event<bool>& Application::focusChanged() { return CurrentLifecycle().focusChanged; }
Event<bool>& Application::pauseChanged() { return CurrentLifecycle().pauseChanged; }
Event<>& Application::quitting() { return CurrentLifecycle().quitting; }

} // namespace Engine
