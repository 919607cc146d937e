// kelo-sim: computer against computer with no window, as many matches as asked, with a line per match
// and tables of win rates and longest chains.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SimMatch.h"
#include "engine/Log.h"

namespace {
// With no options the run is one pairing, stage 0 against stage 0, played ten times in this
// process.
struct Options {
    long seed = 1;
    std::vector<int> left{0}, right{0};
    int matches = 10;
    int jobs = 1;
    double limit = SimMatch::kDefaultLimitSeconds;
    bool quiet = false;
};

// One match as it travels from the process that played it to the tables. `match` counts from 0
// here and is printed from 1.
struct Played {
    int left, right, match;
    long seed;
    SimResult result;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: kelo-sim [--seed N] [--left STAGE|all] [--right STAGE|all] [--matches N]\n"
                 "                [--jobs N] [--limit SECONDS] [--quiet]\n"
                 "  Plays computer against computer. STAGE is 0-11; 'all' plays every stage in turn.\n"
                 "  Match m of each pairing is played from seed N + m, so a run is repeatable.\n"
                 "  --jobs spreads the pairings over N processes; --quiet leaves out the line per match.\n");
}

// Takes `text` only when all of it is one decimal number from `lo` to `hi`; `out` keeps its value
// otherwise. A number too large for long is clamped by strtol and then falls to the range check.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // An empty text needs its own test: strtol reads nothing, `end` already stands on the
    // terminator, and the result would pass as 0.
    if (!*text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Replaces the default stage instead of adding to it. A bad value leaves `out` empty, so the
// caller must stop on false.
bool parseStages(const char* text, std::vector<int>& out) {
    out.clear();
    if (std::strcmp(text, "all") == 0) {
        for (int s = 0; s < SimMatch::kStages; ++s) out.push_back(s);
        return true;
    }
    long v;
    if (!parseInt(text, 0, SimMatch::kStages - 1, v)) return false;
    out.push_back(int(v));
    return true;
}

// Reads the options into `o`; on a mistake returns false with what was wrong in `error`.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        const bool known = a == "--seed" || a == "--left" || a == "--right" || a == "--matches" || a == "--jobs" ||
                           a == "--limit";
        // Tested before looking for a value, so a mistyped last option is called unknown rather
        // than short of a value.
        if (!known) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        // Steps past the value too, so the loop goes on at the next option.
        const char* v = argv[++i];
        long n;
        bool ok = true;
        if (a == "--seed") {
            // The upper bound leaves room in a 64-bit long for adding the match number to the
            // seed.
            ok = parseInt(v, 0, 1L << 40, n);
            if (ok) o.seed = n;
        } else if (a == "--left") {
            ok = parseStages(v, o.left);
        } else if (a == "--right") {
            ok = parseStages(v, o.right);
        } else if (a == "--matches") {
            ok = parseInt(v, 1, 1000000, n);
            if (ok) o.matches = int(n);
        } else if (a == "--jobs") {
            ok = parseInt(v, 1, 256, n);
            if (ok) o.jobs = int(n);
        } else {
            // Only --limit can arrive here, because unknown names were turned away above. It takes
            // whole seconds.
            ok = parseInt(v, 1, 1000000, n);
            if (ok) o.limit = double(n);
        }
        if (!ok) {
            error = a + " does not take '" + v + "'";
            return false;
        }
    }
    return true;
}

// Plays pairings `job`, `job` + jobs, ... and writes one record per match.
void playShare(const Options& o, int job, FILE* out) {
    // One SimMatch serves the whole share, as Play resets the Director around every match.
    SimMatch match;
    int pairing = 0;
    for (int l : o.left)
        for (int r : o.right) {
            // Deals the pairings out in turn. The counter must also advance for skipped ones, so
            // that all jobs number them alike: with 3 jobs, job 1 plays pairings 1, 4, 7 and so
            // on. A job beyond the number of pairings writes nothing.
            if (pairing++ % o.jobs != job) continue;
            for (int m = 0; m < o.matches; ++m) {
                // The seed depends on the match number alone, so every pairing meets the same
                // seeds and the number of jobs changes no result.
                const long seed = o.seed + m;
                const SimResult s = match.Play(seed, l, r, o.limit);
                // readShare scans these twelve fields in this order; change both together.
                std::fprintf(out, "%d %d %d %ld %d %ld %d %d %d %d %d %d\n", l, r, m, seed, s.winner, s.frames, s.pieces[0],
                             s.pieces[1], s.longestChain[0], s.longestChain[1], s.garbageSent[0], s.garbageSent[1]);
            }
        }
    // A child leaves through _Exit, which does not write out stdio buffers, so records still held
    // there would be lost.
    std::fflush(out);
}

bool readShare(FILE* in, std::vector<Played>& all) {
    // A forked child shares the file position with its parent, so the parent finds it where the
    // writing ended and has to go back to the start.
    std::rewind(in);
    Played p{};
    SimResult& s = p.result;
    while (std::fscanf(in, "%d %d %d %ld %d %ld %d %d %d %d %d %d", &p.left, &p.right, &p.match, &p.seed, &s.winner,
                       &s.frames, &s.pieces[0], &s.pieces[1], &s.longestChain[0], &s.longestChain[1], &s.garbageSent[0],
                       &s.garbageSent[1]) == 12) {
        // The record carries frames only, so the seconds are worked out again at 60 frames each:
        // 5400 frames give 90 seconds.
        s.gameSeconds = double(s.frames) * (1.0 / 60.0);
        all.push_back(p);
    }
    // The loop also stops at text that does not scan as a record; reaching the end of the file
    // tells the normal finish from that.
    return std::feof(in) && !std::ferror(in);
}

// Runs the shares in child processes (the Director is one per process) and gathers their records.
bool playAll(const Options& o, std::vector<Played>& all) {
    std::vector<FILE*> files;
    std::vector<pid_t> children;
    // The files are opened before any fork, so each child inherits its own and the parent keeps a
    // handle to read it back.
    for (int j = 0; j < o.jobs; ++j) {
        FILE* f = std::tmpfile();
        if (!f) return false;
        files.push_back(f);
    }
    // Done once before forking; the children start with the headless set-up already in place.
    SimMatch::PrepareHeadless();
    if (o.jobs == 1) {
        playShare(o, 0, files[0]);
    } else {
        // Empties the buffer first, so that no child carries a copy of unwritten output.
        std::fflush(stdout);
        for (int j = 0; j < o.jobs; ++j) {
            const pid_t pid = fork();
            if (pid < 0) return false;
            if (pid == 0) {
                playShare(o, j, files[j]);
                // Ends the child here, before it can go round the loop and fork children of its
                // own, and without running the exit handlers copied from the parent.
                std::_Exit(0);
            }
            children.push_back(pid);
        }
    }
    bool ok = true;
    // Waits for every child even after one has failed, so no file is read while its writer still
    // runs. Death by a signal counts as failure, like a non-zero status.
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    for (FILE* f : files) {
        // readShare stands first so that it runs even when `ok` is already false. Records are
        // gathered share by share, so with several jobs the match lines are not in pairing order.
        ok = readShare(f, all) && ok;
        std::fclose(f);
    }
    return ok;
}

const char* sideName(int winner) { return winner == 0 ? "left" : winner == 1 ? "right" : "none"; }

void printMatches(const std::vector<Played>& all) {
    for (const Played& p : all) {
        const SimResult& s = p.result;
        std::printf("match %d seed %ld: stage %d v %d  winner %-5s  pieces %d/%d  longest chain %d/%d  "
                    "garbage sent %d/%d  game time %.1f s\n",
                    p.match + 1, p.seed, p.left, p.right, sideName(s.winner), s.pieces[0], s.pieces[1], s.longestChain[0],
                    s.longestChain[1], s.garbageSent[0], s.garbageSent[1], s.gameSeconds);
    }
}

// Sums over one pairing's matches; printSummary divides them by `matches`. The arrays hold left at
// 0 and right at 1.
struct Tally {
    int matches = 0, leftWins = 0, rightWins = 0;
    double seconds = 0, chain[2] = {}, sent[2] = {}, pieces[2] = {};
};

void printSummary(const Options& o, const std::vector<Played>& all) {
    const int n = SimMatch::kStages;
    std::vector<Tally> t(n * n);
    double stageChain[SimMatch::kStages] = {};
    int stageGames[SimMatch::kStages] = {};
    for (const Played& p : all) {
        // One row of `n` cells per left stage: stage 3 against 5 goes to cell 3 * 12 + 5 = 41.
        Tally& x = t[p.left * n + p.right];
        const SimResult& s = p.result;
        ++x.matches;
        // A match without a winner adds to neither side; the "none" column is what remains of
        // `matches`.
        x.leftWins += s.winner == 0;
        x.rightWins += s.winner == 1;
        x.seconds += s.gameSeconds;
        for (int i = 0; i < 2; ++i) {
            x.chain[i] += s.longestChain[i];
            x.sent[i] += s.garbageSent[i];
            x.pieces[i] += s.pieces[i];
        }
        // Each match counts once for either side, so ten matches of a stage against itself give it
        // twenty games.
        stageChain[p.left] += s.longestChain[0];
        ++stageGames[p.left];
        stageChain[p.right] += s.longestChain[1];
        ++stageGames[p.right];
    }

    std::printf("\n%-5s %-5s %7s %6s %6s %5s %7s %9s %13s %13s %13s\n", "left", "right", "matches", "left", "right", "none",
                "left%", "avg time", "avg pieces", "avg chain", "avg sent");
    // Follows the order of the options, not of the records, so the rows stay put whatever the
    // number of jobs.
    for (int l : o.left)
        for (int r : o.right) {
            const Tally& x = t[l * n + r];
            if (!x.matches) continue;
            // A double, so that the divisions below keep their fractions.
            const double m = x.matches;
            std::printf("%-5d %-5d %7d %6d %6d %5d %6.1f%% %8.1fs %6.1f/%-6.1f %6.2f/%-6.2f %6.1f/%-6.1f\n", l, r, x.matches,
                        x.leftWins, x.rightWins, x.matches - x.leftWins - x.rightWins, 100.0 * x.leftWins / m, x.seconds / m,
                        x.pieces[0] / m, x.pieces[1] / m, x.chain[0] / m, x.chain[1] / m, x.sent[0] / m, x.sent[1] / m);
        }

    // The grid is left out when there is a single pairing, which the table above already covers.
    if (o.left.size() > 1 || o.right.size() > 1) {
        std::printf("\nwin rate of the left stage (rows) against the right stage (columns), %%\n%5s", "");
        for (int r : o.right) std::printf(" %5d", r);
        std::printf("\n");
        for (int l : o.left) {
            std::printf("%5d", l);
            for (int r : o.right) {
                const Tally& x = t[l * n + r];
                // Matches without a winner stay in the divisor: 6 left wins, 3 right wins and 1
                // undecided give 60.0.
                if (x.matches) std::printf(" %5.1f", 100.0 * x.leftWins / x.matches);
                else std::printf(" %5s", "-");
            }
            std::printf("\n");
        }
    }
    std::printf("\naverage longest chain per stage (either side)\n");
    for (int s = 0; s < n; ++s)
        if (stageGames[s]) std::printf("stage %2d: %.2f over %d games\n", s, stageChain[s] / stageGames[s], stageGames[s]);
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        engine::logLine(engine::LogLevel::Error, "kelo-sim", "%s", error.c_str());
        usage(stderr);
        return 2;
    }
    std::vector<Played> all;
    // When a share fails no match or table is printed, not even from the shares that finished.
    if (!playAll(o, all)) {
        engine::logLine(engine::LogLevel::Error, "kelo-sim", "a share of the matches did not finish");
        return 1;
    }
    if (!o.quiet) printMatches(all);
    printSummary(o, all);
    return 0;
}
