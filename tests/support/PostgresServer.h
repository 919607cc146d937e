// A real PostgreSQL server for one test process, from Debian's package, in a temporary folder: its own
// cluster (initdb), a Unix socket in that folder and a free loopback port, stopped with the process.
#pragma once

#include <libpq-fe.h>

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef KELO_POSTGRES_BINDIR
#define KELO_POSTGRES_BINDIR ""
#endif

namespace kelo_test {

class PostgresServer {
public:
    // Where the message of a skipped PostgreSQL test comes from.
    static constexpr const char* kSkipVariable = "KELO_SKIP_POSTGRES";

    // A developer without PostgreSQL may ask for its tests to be skipped; the test command never does.
    static bool skipRequested() {
        const char* v = std::getenv(kSkipVariable);
        return v && *v && std::string(v) != "0";
    }
    static std::string skipMessage() {
        return std::string("PostgreSQL tests skipped: ") + kSkipVariable + " is set";
    }

    // The one server of this test process, started on first use; each test takes a database of its own.
    static PostgresServer& shared() {
        static PostgresServer server;
        return server;
    }

    // Whether a commit waits for the disk. Tests need no durability and run several servers at once;
    // a benchmark that compares commit rates with SQLite's synced commits asks for it.
    enum class Durability { FlushNothing, SyncCommits };

    explicit PostgresServer(Durability durability = Durability::FlushNothing) : durability_(durability) {
        binDir_ = KELO_POSTGRES_BINDIR;
        if (const char* env = std::getenv("KELO_POSTGRES_BINDIR"); env && *env) binDir_ = env;
        if (binDir_.empty() || !std::filesystem::exists(binDir_ + "/postgres")) {
            error_ = "PostgreSQL's server programs were not found (install postgresql, see scripts/bootstrap); set " +
                     std::string(kSkipVariable) + "=1 to skip these tests";
            return;
        }
        if (!makeFolder() || !initCluster()) return;
        for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
            port_ = freePort();
            start();
        }
    }

    ~PostgresServer() {
        stop();
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return running_; }
    // Why the server is not running, with the end of its log.
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::string& socketFolder() const { return folder_; }

    // A new empty database; its URL names the loopback port and carries the password, as kelo.conf would.
    std::string createDatabase() {
        std::string name = "kelo_" + std::to_string(++databases_);
        // A collation that knows letter case beyond ASCII, so a lower() would fold more than the servers do.
        if (!admin("CREATE DATABASE " + name + " ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0")) {
            return "";
        }
        return "postgresql://" + std::string(kUser) + ":" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/" +
               name;
    }

    // Runs one statement as the administrator on database `database`; false (and error()) when it fails.
    bool admin(const std::string& sql, const std::string& database = "postgres") {
        std::string conninfo = socketConninfo(database);
        PGconn* conn = PQconnectdb(conninfo.c_str());
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PGresult* result = PQexec(conn, sql.c_str());
            ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
        }
        if (!ok) error_ = std::string("admin statement failed: ") + PQerrorMessage(conn);
        PQfinish(conn);
        return ok;
    }

    // Stops the server (fast: clients are disconnected, committed work is kept) and starts it again
    // on the same folder and port, as an operator's restart would.
    bool restart() {
        stop();
        return start();
    }

    // pg_ctl stop -m fast, then the postmaster is reaped.
    void stop() {
        if (postmaster_ <= 0) return;
        run({binDir_ + "/pg_ctl", "stop", "-D", dataFolder(), "-m", "fast", "-w", "-t", "60"});
        int status = 0;
        if (waitpid(postmaster_, &status, 0) < 0) kill(postmaster_, SIGKILL);
        postmaster_ = -1;
        running_ = false;
    }

    bool start() {
        if (running_) return true;
        // Small, as several test processes run one each at once; deadlocks are found after 0.1 s
        // rather than 1 s, so the tests that make one stay short.
        postmaster_ = spawn({binDir_ + "/postgres", "-D", dataFolder(), "-k", folder_, "-p", std::to_string(port_),
                             "-c", "listen_addresses=127.0.0.1", "-c",
                             durability_ == Durability::SyncCommits ? "fsync=on" : "fsync=off", "-c", "shared_buffers=16MB",
                             "-c", "deadlock_timeout=100ms"},
                            logFile());
        if (postmaster_ < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string conninfo = socketConninfo("postgres");
        while (std::chrono::steady_clock::now() < deadline) {
            if (PQping(conninfo.c_str()) == PQPING_OK) {
                running_ = true;
                error_.clear();
                return true;
            }
            int status = 0;
            if (waitpid(postmaster_, &status, WNOHANG) == postmaster_) {
                postmaster_ = -1;
                error_ = "PostgreSQL did not start:\n" + logTail();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error_ = "PostgreSQL did not answer within 60 s:\n" + logTail();
        stop();
        return false;
    }

private:
    static constexpr const char* kUser = "kelo";
    Durability durability_;

    std::string dataFolder() const { return folder_ + "/data"; }
    std::string logFile() const { return folder_ + "/server.log"; }
    std::string socketConninfo(const std::string& database) const {
        return "host=" + folder_ + " port=" + std::to_string(port_) + " user=" + kUser + " dbname=" + database;
    }

    // The temporary folder; PostgreSQL refuses to run as root, so under root it belongs to `nobody`.
    bool makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelo-pg-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        folder_ = pattern;
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                error_ = "running as root, and there is no user nobody to run PostgreSQL as";
                return false;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            if (chown(folder_.c_str(), uid_, gid_) != 0) {
                error_ = "cannot give " + folder_ + " to nobody";
                return false;
            }
        }
        return true;
    }

    bool initCluster() {
        std::random_device random;
        std::ostringstream pw;
        for (int i = 0; i < 4; ++i) pw << std::hex << random();
        password_ = pw.str();
        std::string pwfile = folder_ + "/pwfile";
        std::ofstream(pwfile) << password_ << "\n";
        chmod(pwfile.c_str(), 0600);
        if (uid_ >= 0 && chown(pwfile.c_str(), uid_, gid_) != 0) return false;
        // The socket is trusted (only this folder's owner and root reach it); the port asks for the password.
        int rc = run({binDir_ + "/initdb", "-D", dataFolder(), "-U", kUser, "--pwfile", pwfile, "--auth-local=trust",
                      "--auth-host=scram-sha-256", "-E", "UTF8", "--no-locale", "--no-sync"});
        std::filesystem::remove(pwfile);
        if (rc != 0) {
            error_ = "initdb failed:\n" + logTail();
            return false;
        }
        return true;
    }

    static int freePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        close(fd);
        return port;
    }

    // Starts `argv` as the folder's owner with its output in `log`; the child is told to stop when
    // this process ends, so a crashed test leaves no server behind.
    pid_t spawn(const std::vector<std::string>& argv, const std::string& log) const {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0 && uid_ >= 0 && fchown(out, uid_, gid_) != 0) return -1;
        pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out, 1);
            dup2(out, 2);
            if (uid_ >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
            // Set after the change of user, which clears it.
            prctl(PR_SET_PDEATHSIG, SIGINT);
            if (getppid() != parent) _exit(125);
            execv(args[0], args.data());
            _exit(127);
        }
        if (out >= 0) close(out);
        return pid;
    }

    int run(const std::vector<std::string>& argv) const {
        pid_t pid = spawn(argv, logFile());
        if (pid < 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string logTail() const {
        std::ifstream in(logFile());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    std::string binDir_;
    std::string folder_;
    std::string password_;
    std::string error_;
    int port_ = 0;
    int uid_ = -1, gid_ = -1;
    pid_t postmaster_ = -1;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace kelo_test
