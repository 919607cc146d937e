// The baseline of the web service's load figures: a bare cpp-httplib server on loopback answering
// every GET with the same short body, TCP_NODELAY on. Prints its port, serves until killed.
#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstdio>

int main() {
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server.set_tcp_nodelay(true);
    server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("\x05" "\x02" "1\x02" "0123456789abcdef0123456789abcdef\x02" "bench\x03", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::printf("bare-http: listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
