// Starts a GET that will not finish soon and returns from main at once: the program must still end cleanly.
#include <cstdio>

#include "engine/HttpClient.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: http_exit <url>\n");
        return 2;
    }
    engine::HttpClient::getInstance()->get(argv[1], "exit", [](engine::HttpClient*, const engine::HttpResponse&) {});
    return 0;
}
