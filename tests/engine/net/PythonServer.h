#pragma once
// Starts a Python script with Debian's /usr/bin/python3 (which sees the python3-* packages) that
// prints "listening PORT" once ready, and stops it when done: its standard input is closed, then
// it is killed if it has not left within a second.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class PythonServer {
public:
    explicit PythonServer(const std::string& script, const std::vector<std::string>& args = {}) {
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv = {const_cast<char*>("python3"),
                                       const_cast<char*>(script.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv("/usr/bin/python3", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        FILE* output = ::fdopen(out[0], "r");
        char line[128] = {};
        if (output && std::fgets(line, sizeof line, output))
            std::sscanf(line, "listening %d", &port_);
        if (output) std::fclose(output);
    }
    ~PythonServer() {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ <= 0) return;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

} // namespace TestSupport
