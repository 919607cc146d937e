// A server program run as a child process, its output read through pipes, killed when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace webtest {

// Runs `program` with `args` and the settings folder `configDir` (plus `environment`, "NAME=value"
// texts); its stdout and stderr come back through pipes, or stderr goes nowhere when `errors` is
// Discarded (a program under load writes a log line per request faster than anyone reads it).
class Child {
public:
    enum class Errors { Piped, Discarded };

    Child(const std::string& program, const std::vector<std::string>& args, const std::string& configDir,
          const std::vector<std::string>& environment = {}, Errors errors = Errors::Piped) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            if (errors == Errors::Discarded) {
                int none = open("/dev/null", O_WRONLY);
                dup2(none, 2);
            } else {
                dup2(err[1], 2);
            }
            close(out[0]);
            close(err[0]);
            setenv("KELO_CONFIG_DIR", configDir.c_str(), 1);
            for (const auto& e : environment) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // Reads stdout until a line starting with `prefix` arrives or 20 s pass; returns the line.
    std::string waitForLine(const std::string& prefix) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            auto nl = stdout_.find('\n');
            if (nl != std::string::npos) {
                std::string line = stdout_.substr(0, nl);
                stdout_.erase(0, nl + 1);
                if (line.rfind(prefix, 0) == 0) return line;
                continue;
            }
            if (!readSome(out_, stdout_, 1000)) return {};
        }
        return {};
    }

    // Waits up to 20 s for the exit; returns the exit status, or -1 when it did not end normally.
    int waitForExit() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                while (readSome(err_, stderr_, 100)) {}
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return status_;
            }
            readSome(err_, stderr_, 100);
        }
        return -1;
    }

    // Without waiting: whether the program has ended, with what waitForExit would return in `status`.
    bool ended(int& status) {
        if (!exited_) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
            exited_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            while (readSome(err_, stderr_, 100)) {}
        }
        status = status_;
        return true;
    }

    // Takes in what the program wrote to stderr so far, so a talkative one never blocks on the pipe.
    const std::string& readErrors() {
        while (readSome(err_, stderr_, 0)) {}
        return stderr_;
    }

    pid_t pid() const { return pid_; }
    const std::string& errors() const { return stderr_; }

private:
    static bool readSome(int fd, std::string& into, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool exited_ = false;
    int status_ = -1;  // once exited_, as ended() reports it
    std::string stdout_, stderr_;
};

// The two ports a kelo-game child says it listens on.
struct GamePorts {
    int a = 0, b = 0;
};

// Waits for kelo-game's "listening on" line; both ports 0 when it did not say it.
inline GamePorts waitForGamePorts(Child& game) {
    GamePorts p;
    std::string line = game.waitForLine("kelo-game: listening on ");
    if (std::sscanf(line.c_str(), "kelo-game: listening on 127.0.0.1:%d and 127.0.0.1:%d", &p.a, &p.b) != 2) return {};
    return p;
}

// Waits for kelo-web's "listening on" line; its port, or 0 when it did not say it.
inline int waitForWebPort(Child& web) {
    std::string line = web.waitForLine("kelo-web: listening on http://127.0.0.1:");
    return line.empty() ? 0 : std::atoi(line.substr(line.rfind(':') + 1).c_str());
}

}  // namespace webtest
