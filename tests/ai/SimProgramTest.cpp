// [Ai][SimProgram] The kelo-sim program's command line: every mistake named, with the usage after it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Runs the program through a shell and checks how it refuses bad options. runSim fills an Outcome
// with the exit code and the error text. The code stays -1 when the pipe can't be opened or the
// program ends without a normal exit.
struct Outcome {
    int exitCode = -1;
    std::string err;
};

Outcome runSim(const std::string& args) {
    // The order of the redirections matters: stderr is pointed at the pipe first, then stdout
    // alone goes to /dev/null. Swapped, both would be discarded.
    const std::string cmd = std::string(KELO_SIM_PROGRAM) + " " + args + " 2>&1 >/dev/null";
    Outcome o;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 512> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) o.err.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(SimProgram, BadOptionsAreNamedWithTheReason) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frobnicate", "kelo-sim: unknown option '--frobnicate'"},
        {"--left", "kelo-sim: --left needs a value"},
        {"--left 12", "kelo-sim: --left does not take '12'"},
        {"--matches 0", "kelo-sim: --matches does not take '0'"},
        {"--seed x", "kelo-sim: --seed does not take 'x'"},
    };
    for (const Case& c : cases) {
        const Outcome o = runSim(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args;
        // A search limited to position 0 finds only a prefix, so the message must be the whole
        // first line.
        EXPECT_EQ(o.err.rfind(std::string(c.says) + "\n", 0), 0u) << c.args << ": " << o.err;
        EXPECT_NE(o.err.find("usage: kelo-sim"), std::string::npos) << c.args;
    }
}

}  // namespace
