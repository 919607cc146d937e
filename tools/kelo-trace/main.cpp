// kelo-trace-compare: do two programs' traces of the same online matches agree? Each program's own
// board (1001) is compared with the other program's replay of it (1002), game by game.
#include <cstdio>
#include <string>

#include "TraceCompare.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: kelo-trace-compare FIRST SECOND\n"
                     "  FIRST and SECOND are the --trace files of the two programs of the same matches.\n"
                     "  Exit status 0 when every game agrees, 1 when one differs, 2 when a file cannot be read.\n");
        return argc == 2 ? 0 : 2;
    }
    std::string error;
    const auto first = BoardTrace::ReadFile(argv[1], error);
    const auto second = first ? BoardTrace::ReadFile(argv[2], error) : std::nullopt;
    if (!second) {
        std::fprintf(stderr, "kelo-trace-compare: %s\n", error.c_str());
        return 2;
    }
    const TraceComparison comparison = CompareTraces(*first, *second);
    std::fputs(comparison.Describe().c_str(), stdout);
    return comparison.agrees() ? 0 : 1;
}
