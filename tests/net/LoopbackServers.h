#pragma once
// Servers on the loopback address for the tests that go through real sockets.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zeph::test {

// A listening socket on the loopback address that never accepts nor answers: connecting succeeds (the
// kernel completes the handshake), and then nothing comes.
class SilentServer {
public:
    explicit SilentServer(int backlog = 8) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, backlog);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on the loopback address that nothing listens on.
inline int closedPort() {
    SilentServer s;
    return s.port();
}

// An httplib server on its own thread; `routes` sets up its answers before it starts.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(const std::function<void(httplib::Server&)>& routes, int port = 0) {
        routes(server_);
        // One request a connection: a kept-alive connection would hold the server thread, and its stop, for
        // seconds.
        server_.set_keep_alive_max_count(1);
        if (port == 0)
            port_ = server_.bind_to_any_port("127.0.0.1");
        else if (server_.bind_to_port("127.0.0.1", port))
            port_ = port;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Connections wait in the bound socket's backlog until the server runs, but stop() needs it running.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttpServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace zeph::test
