#pragma once
// The real pomvex-server program in a child process, for the tests whose fault is the death of the
// process: start it with extra arguments, environment and limits, read the address it prints, see
// whether it is still alive, read its peak memory, and stop it with SIGTERM.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

struct ServerProcessOptions {
    std::filesystem::path dataFolder;
    std::vector<std::string> arguments;                       // after --port 0 --data-dir DIR
    std::vector<std::pair<std::string, std::string>> environment; // set in the child only
    rlim_t fileSizeLimit = RLIM_INFINITY;                     // RLIMIT_FSIZE: a disk that fills up
    rlim_t descriptorLimit = 0;                               // RLIMIT_NOFILE when not 0
};

class ServerProcess {
public:
    explicit ServerProcess(const ServerProcessOptions& options) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ < 0) return;
        if (pid_ == 0) RunChild(options, out);
        ::close(out[1]);
        lines_ = ::fdopen(out[0], "r");
        char line[256] = {};
        if (!lines_ || !std::fgets(line, sizeof line, lines_)) return;
        std::string text = line;
        size_t at = text.find("127.0.0.1:");
        if (at == std::string::npos) return;
        endpoint_ = text.substr(at, text.find_first_of(" \n", at) - at);
    }
    ~ServerProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Reap();
        }
        if (lines_) std::fclose(lines_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // "127.0.0.1:PORT" as printed; empty when it did not start.
    const std::string& endpoint() const { return endpoint_; }
    pid_t pid() const { return pid_; }

    // Still running (not exited, not killed by a signal).
    bool Alive() {
        if (pid_ <= 0 || reaped_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ = status;
            return false;
        }
        return true;
    }

    // The peak resident memory so far (VmHWM), in KiB; 0 when unknown.
    long PeakMemoryKb() const { return StatusField("VmHWM:"); }

    // CPU time used so far (user and system), in clock ticks.
    long CpuTicks() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::vector<std::string> fields;
        std::string field;
        for (size_t i = close + 2; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == ' ') {
                fields.push_back(field);
                field.clear();
            } else {
                field += text[i];
            }
        }
        // After the name: state is field 0, utime field 11, stime field 12.
        return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str())
                                  : 0;
    }

    // Stops it with SIGTERM; true when it exited 0 within the limit.
    bool Stop(std::chrono::seconds limit = std::chrono::seconds(10)) {
        if (!Alive()) return false;
        ::kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Alive()) return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    [[noreturn]] static void RunChild(const ServerProcessOptions& options, int out[2]) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            // Writing past the limit then fails with EFBIG, as on a full disk, instead of a signal.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit size{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        if (options.descriptorLimit != 0) {
            rlimit files{options.descriptorLimit, options.descriptorLimit};
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        std::vector<std::string> words = {POMVEX_SERVER_EXECUTABLE, "--port", "0", "--data-dir",
                                          options.dataFolder.string()};
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(POMVEX_SERVER_EXECUTABLE, argv.data());
        ::_exit(127);
    }

    void Reap() {
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
        reaped_ = true;
    }

    long StatusField(const std::string& name) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string word;
        while (status >> word)
            if (word == name) {
                long value = 0;
                status >> value;
                return value;
            }
        return 0;
    }

    pid_t pid_ = -1;
    FILE* lines_ = nullptr;
    std::string endpoint_;
    bool reaped_ = false;
    int status_ = 0;
};

} // namespace TestSupport
