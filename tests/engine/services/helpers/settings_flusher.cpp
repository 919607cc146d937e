// Child of the kill trials: continues from the generation on disk and flushes new ones until killed.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "SettingsGeneration.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_flusher <folder>\n");
        return 2;
    }
    // Never outlive the test that started us.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    store.setDirectory(argv[1]);
    int generation = std::max(0, store.getIntegerForKey("generation", 0));
    // Tells the parent the loop is running, so its kill lands among flushes, not during start-up.
    bool told = false;
    for (int n = 0; n < 200000; ++n) {
        kelo_test::writeGeneration(store, ++generation);
        if (!store.flush()) return 1;
        if (!told) {
            const char ready = 'r';
            if (write(STDOUT_FILENO, &ready, 1) != 1) return 1;
            told = true;
        }
    }
    return 0;
}
