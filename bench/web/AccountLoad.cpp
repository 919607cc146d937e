// bench_account_load: match reports and profile reads per second through kelo-web with many
// clients at once, on SQLite with one web service process and on PostgreSQL with one and two,
// all in one run on the same build.
#include "ChildProcess.h"
#include "ProcessCpu.h"
#include "PostgresServer.h"
#include "TempDir.h"

#include "engine/ConfigFile.h"
#include "md5/MD5.h"

#include <httplib.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The default client count is repeated in this text, so it has to change together with
// Options::clients.
const char* kUsage =
    "usage: bench_account_load [--seconds N] [--clients N] [--warmup N] [--runs N]\n"
    "Runs kelo-web on SQLite with one process, then on PostgreSQL with one and two processes, and\n"
    "measures signed match reports and profile reads per second with N clients (default 64), each\n"
    "with its own account and a kept-alive connection; a client of the two-process case talks to\n"
    "process (client number mod 2), as behind a load balancer. With --runs the three cases take turns\n"
    "that many times and the medians are printed too.\n";

// parseOptions leaves every field but warmup above zero; measure relies on that when it divides by
// seconds.
struct Options {
    int seconds = 10;
    int warmup = 2;
    int clients = 64;
    int runs = 1;
};

// What a client must remember between requests. Each account belongs to one client thread while a
// load runs, so the serial needs no lock.
struct Account {
    std::string index, key;
    long long serial = 1;
};

// The signature texts of the settings file every process of one case reads.
struct Signer {
    engine::ConfigFile config;
    // The endpoint picks the pair of texts and the values go between them: sign("newuser", "b0")
    // hashes sig.newuser.prefix, then b0, then sig.newuser.suffix. Client threads call this at the
    // same time on one Signer, so it must stay read-only.
    std::string sign(const std::string& endpoint, const std::string& values) const {
        return md5(config.get("sig." + endpoint + ".prefix") + values + config.get("sig." + endpoint + ".suffix"));
    }
};

// The fields of a reply body; [0] holds the code byte.
std::vector<std::string> fieldsOf(const std::string& body) {
    // Byte 3 ends the reply and byte 2 separates fields. A body of byte 5, byte 2, "7", byte 2,
    // "k", byte 3 gives three fields: the code, "7" and "k". Without byte 3 the whole body is
    // split, and an empty body gives one empty field.
    std::vector<std::string> out;
    std::string text = body.substr(0, body.find('\x03'));
    std::size_t start = 0;
    while (true) {
        auto sep = text.find('\x02', start);
        // For the last field sep is npos, so the length is far too large and substr cuts it at the
        // end of the text.
        out.push_back(text.substr(start, sep - start));
        if (sep == std::string::npos) return out;
        start = sep + 1;
    }
}

// A request without any response makes the result false, so this test has to come before the
// status and body are read.
bool accepted(const httplib::Result& r) {
    return r && r->status == 200 && !r->body.empty() && r->body[0] == 5;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
    long failed = 0;
    double idlePercent = 0;     // of the whole machine while measured
    double webCpuPerRequest = 0;  // microseconds of the kelo-web processes' CPU
};

double webCpuSeconds(const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) total += bench::cpuSeconds(pid);
    return total;
}

// Every client repeats `request` on its own connection; the first `warmup` seconds are not counted.
template <typename Request>
Figures measure(const std::vector<int>& ports, const std::vector<pid_t>& pids, std::vector<Account>& accounts,
                const Options& o, Request request) {
    // Each thread appends only to its own inner vector, and the outer one is not resized while
    // they run, so only the failure count has to be atomic.
    std::vector<std::vector<double>> latencies(accounts.size());
    std::atomic<long> failed{0};
    auto start = Clock::now();
    // Both deadlines are fixed before any thread starts, so all clients and the CPU samples below
    // share one window.
    auto counted = start + std::chrono::seconds(o.warmup), end = counted + std::chrono::seconds(o.seconds);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        clients.emplace_back([&, i] {
            // The same modulo as at registration in runCase: with two ports, client 5 registers at
            // and keeps talking to ports[1].
            httplib::Client http("127.0.0.1", ports[i % ports.size()]);
            http.set_url_encode(false);
            http.set_keep_alive(true);
            http.set_read_timeout(30);
            while (true) {
                auto sent = Clock::now();
                // The send time decides: a request sent just before the end is still completed and
                // counted, so join may wait for it beyond the window.
                if (sent >= end) break;
                bool ok = request(http, accounts[i]);
                auto took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                // A warm-up request is dropped even if its reply arrives inside the window, and so
                // is its failure. It has still been carried out, so an account's serial has moved
                // on.
                if (sent < counted) continue;
                // Failed requests leave a latency too, so the percentiles include them and the
                // rate below can subtract the failures from the total.
                latencies[i].push_back(took);
                if (!ok) ++failed;
            }
        });
    }
    std::this_thread::sleep_until(counted);
    bench::MachineTime before = bench::machineTime();
    double webBefore = webCpuSeconds(pids);
    // CPU is sampled at the end of the window, before the joins, so that waiting for late replies
    // does not count.
    std::this_thread::sleep_until(end);
    bench::MachineTime after = bench::machineTime();
    double webSeconds = webCpuSeconds(pids) - webBefore;
    for (auto& t : clients) t.join();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.failed = failed;
    // With no samples the indexing and divisions below would be invalid; the figures stay 0.
    if (all.empty()) return f;
    // Only successes count: 12000 requests with 200 failures in 10 seconds give 1180 per second.
    f.perSecond = static_cast<double>(all.size() - static_cast<std::size_t>(f.failed)) / o.seconds;
    // Positions in the sorted list: of 200 samples, p50 is all[100] and p99 is all[198].
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    f.idlePercent = after.total > before.total ? 100 * (after.idle - before.idle) / (after.total - before.total) : 0;
    // Spread over all counted requests, failed ones included: 3 CPU seconds over 12000 requests
    // give 250 microseconds each.
    f.webCpuPerRequest = webSeconds * 1e6 / static_cast<double>(all.size());
    return f;
}

// Where the processes of one case keep the accounts: what to add to their command line and
// environment, and what the database runs with.
struct Database {
    std::vector<std::string> arguments, environment;
    std::string settings;
};

// One SQLite file in a folder of its own, as kelo-web keeps it by default.
struct SqliteDatabase {
    // Must stay declared before database, whose initializer asks it for the file path; members are
    // initialized in declaration order.
    kelo_test::TempDir dir;
    Database database{{"--db", dir.file("bench.sqlite3")}, {}, "WAL, synchronous=FULL"};
};

// The settings of the running PostgreSQL that decide a commit's cost, as "name=value" pairs.
std::string postgresSettings(const std::string& url) {
    // A failed connection is not reported here: the queries then yield no rows, and each setting
    // shows as "?".
    PGconn* conn = PQconnectdb(url.c_str());
    std::string out;
    for (const char* name : {"fsync", "synchronous_commit", "wal_sync_method", "max_connections", "shared_buffers"}) {
        PGresult* r = PQexec(conn, ("SHOW " + std::string(name)).c_str());
        out += std::string(out.empty() ? "" : ", ") + name + "=" +
               (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "?");
        // PQgetvalue points into the result, so its text is copied into out before the result is
        // cleared.
        PQclear(r);
    }
    PQfinish(conn);
    return out;
}

// A fresh database on the PostgreSQL the tests start (its own cluster in a temporary folder).
Database postgresDatabase(kelo_test::PostgresServer& server) {
    std::string url = server.createDatabase();
    return {{}, {"KELO_DB_URL=" + url}, url.empty() ? "" : postgresSettings(url)};
}

struct Row {
    std::string name;
    Figures reports, profiles;
};

// Starts `processes` kelo-web processes on `database`, registers one account per client and
// measures both loads; false when a process did not start.
bool runCase(const Database& database, int processes, const Options& o, Row& row) {
    // Declared first and so destroyed last, after the processes that use its path as their folder
    // and read the settings file in it.
    kelo_test::TempDir dir;
    std::string conf = dir.file("kelo.conf");
    // The program writes its own default settings and exits. The signer and every server then load
    // that one file, so their signature texts agree.
    if (webtest::Child(KELO_WEB_PROGRAM, {"--write-default-config", "--config", conf}, dir.path()).waitForExit() != 0) {
        return false;
    }
    Signer signer{engine::ConfigFile::load(conf)};
    std::vector<std::unique_ptr<webtest::Child>> servers;
    std::vector<int> ports;
    std::vector<pid_t> pids;
    for (int p = 0; p < processes; ++p) {
        // Port 0 lets the system choose a free port, so two processes can run side by side; the
        // chosen one is learned from waitForWebPort.
        std::vector<std::string> args = {"--port", "0", "--config", conf};
        for (const auto& a : database.arguments) args.push_back(a);
        servers.push_back(std::make_unique<webtest::Child>(KELO_WEB_PROGRAM, args, dir.path(), database.environment,
                                                           webtest::Child::Errors::Discarded));
        const int port = webtest::waitForWebPort(*servers.back());
        if (port == 0) return false;
        ports.push_back(port);
        pids.push_back(servers.back()->pid());
    }
    std::vector<Account> accounts(static_cast<std::size_t>(o.clients));
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        std::string nick = "b" + std::to_string(i);
        httplib::Client http("127.0.0.1", ports[i % ports.size()]);
        auto r = http.Get("/app/kelo/newuser.php?nick=" + nick + "&key=" + signer.sign("newuser", nick));
        if (!accepted(r)) return false;
        auto f = fieldsOf(r->body);
        // Fields 1, 2 and 21 of the registration reply are the index, the key and the first
        // serial. A shorter reply makes at() throw.
        accounts[i] = {f.at(1), f.at(2), std::atoll(f.at(21).c_str())};
    }
    row.reports = measure(ports, pids, accounts, o, [&](httplib::Client& http, Account& a) {
        // A lost match at stage 1 without a chain: the cheapest credit, so the figure is the store's.
        std::string sn = std::to_string(a.serial);
        // The signed text is the serial, then the res, lv and mc digits, then the key: serial 7
        // signs "7210" and the key. A changed query value needs the same change in "210".
        auto r = http.Get("/app/kelo/usersingle.php?sn=" + sn + "&res=2&lv=1&mc=0&key=" + a.key +
                          "&enc=" + signer.sign("usersingle", sn + "210" + a.key));
        if (!accepted(r)) return false;
        // The reply carries the serial for the next report. After a refused report the old one
        // stays, and the next request sends it again.
        a.serial = std::atoll(fieldsOf(r->body).at(1).c_str());
        return true;
    });
    row.profiles = measure(ports, pids, accounts, o, [&](httplib::Client& http, Account& a) {
        return accepted(http.Get("/app/kelo/userinfo.php?id=" + a.index + "&key=" + a.key));
    });
    // Each process is waited for, so none is still running when the next case starts.
    for (auto& s : servers) {
        kill(s->pid(), SIGTERM);
        s->waitForExit();
    }
    return true;
}

// Arguments come in name and value pairs, so with the program name argc is odd. For "--seconds 5
// --runs" argc is 4: the loop skips the lone name and the last line refuses it.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        int value = std::atoi(argv[i + 1]);
        // atoi turns text that is not a number into 0, which is refused here, except for the
        // warm-up, where 0 is allowed and negatives are raised to 0.
        if (value <= 0 && arg != "--warmup") return false;
        if (arg == "--seconds") o.seconds = value;
        else if (arg == "--clients") o.clients = value;
        else if (arg == "--runs") o.runs = value;
        else if (arg == "--warmup") o.warmup = std::max(0, value);
        else return false;
    }
    return argc % 2 == 1;
}

void print(const Row& r) {
    for (const auto& [load, f] : {std::pair{"reports", r.reports}, std::pair{"reads", r.profiles}}) {
        std::printf("%-24s %-8s %10.0f %8.2f %8.2f %7ld %9.0f %7.0f\n", r.name.c_str(), load, f.perSecond, f.p50, f.p99,
                    f.failed, f.webCpuPerRequest, f.idlePercent);
    }
    // Shows each finished case at once even when the output goes to a pipe or file.
    std::fflush(stdout);
}

// Takes a copy because it sorts. An even count gives the upper middle value: 0.4 and 0.6 give 0.6.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of each figure over the runs of one case and load.
Figures medianOf(const std::vector<Figures>& runs) {
    auto of = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        return median(v);
    };
    // Filled by position, so the order must match Figures. The 0 is the failure count, which is
    // summed below instead, so that failures in a single run stay visible. Each median is taken
    // separately, so the row need not equal any one run.
    Figures m{of(&Figures::perSecond), of(&Figures::p50), of(&Figures::p99), 0, of(&Figures::idlePercent),
              of(&Figures::webCpuPerRequest)};
    for (const Figures& f : runs) m.failed += f.failed;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    // Commits synced to disk, as SQLite's are here, so the write rates compare like with like.
    kelo_test::PostgresServer postgres(kelo_test::PostgresServer::Durability::SyncCommits);
    if (!postgres.running()) {
        std::fprintf(stderr, "%s\n", postgres.error().c_str());
        return 1;
    }
    std::printf("%d clients, %d s measured after %d s of warm-up per load, %d runs of the three cases in turn, each "
                "on a fresh database; \"web us/r\": CPU of the kelo-web processes per request, \"idle %%\": of the "
                "whole machine meanwhile\n",
                o.clients, o.seconds, o.warmup, o.runs);
    // This database is created only to read the settings; every PostgreSQL case below gets
    // another.
    std::string used = postgresDatabase(postgres).settings;
    std::printf("SQLite: %s\nPostgreSQL: %s\n", SqliteDatabase().database.settings.c_str(), used.c_str());
    if (used.find("fsync=off") != std::string::npos) {
        std::printf("note: PostgreSQL flushes nothing to disk here while SQLite syncs every commit, which favours "
                    "PostgreSQL's write rate\n");
    }
    // The column widths repeat those of the row format in print.
    std::printf("%-24s %-8s %10s %8s %8s %7s %9s %7s\n", "case", "load", "per s", "p50 ms", "p99 ms", "failed",
                "web us/r", "idle %");
    struct Case {
        const char* name;
        bool postgres;
        int processes;
    };
    // The ratios below read rows by this order: 0 is SQLite, 1 and 2 are PostgreSQL with one and
    // two processes.
    const Case cases[] = {{"SQLite, 1 process", false, 1}, {"PostgreSQL, 1 process", true, 1},
                          {"PostgreSQL, 2 processes", true, 2}};
    std::vector<Row> rows[3];
    std::vector<double> postgresToSqlite, twoToOne;
    for (int run = 0; run < o.runs; ++run) {
        for (int c = 0; c < 3; ++c) {
            // Lives until the end of this pass, so its folder object outlasts the processes
            // runCase starts on it. The PostgreSQL cases leave it unused.
            SqliteDatabase sqlite;
            Database database = cases[c].postgres ? postgresDatabase(postgres) : sqlite.database;
            Row row{cases[c].name, {}, {}};
            if (!runCase(database, cases[c].processes, o, row)) {
                std::fprintf(stderr, "%s: kelo-web did not start or refused a registration\n", cases[c].name);
                // One failed case ends the whole program, without medians.
                return 1;
            }
            print(row);
            rows[c].push_back(row);
        }
        // Compares cases of the same run: 900 reports per second against SQLite's 1500 is 0.60x. A
        // zero rate below the line gives 0 instead of a division by zero.
        double sqliteRate = rows[0].back().reports.perSecond, one = rows[1].back().reports.perSecond;
        postgresToSqlite.push_back(sqliteRate > 0 ? one / sqliteRate : 0);
        twoToOne.push_back(one > 0 ? rows[2].back().reports.perSecond / one : 0);
        std::printf("run %d: reports on PostgreSQL with 1 process %.2fx SQLite's rate; with 2 processes %.2fx its "
                    "1-process rate\n",
                    run + 1, postgresToSqlite.back(), twoToOne.back());
    }
    std::printf("\nmedians of %d runs\n", o.runs);
    for (int c = 0; c < 3; ++c) {
        std::vector<Figures> reports, reads;
        for (const Row& r : rows[c]) {
            reports.push_back(r.reports);
            reads.push_back(r.profiles);
        }
        print({cases[c].name, medianOf(reports), medianOf(reads)});
    }
    // These are medians of the per-run ratios, which can differ from the ratio of the median rates
    // printed above.
    std::printf("reports: PostgreSQL with 1 process %.2fx SQLite's rate (goal at least 0.5x); with 2 processes %.2fx "
                "its 1-process rate (goal at least 2x); medians of the runs' ratios\n",
                median(postgresToSqlite), median(twoToOne));
    return 0;
}
