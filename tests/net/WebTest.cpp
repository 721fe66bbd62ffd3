/*
 * Sends requests through Web to servers on the loopback address and to files, and checks which
 * answer, if any, comes back. A test queues a request with web().get() and then steps engine
 * frames, since the answers are handed to the callbacks during a frame. fetch() wraps those two
 * steps for a single request, while the tests about timing, cancelling and owners call get() and
 * step the frames themselves. The servers answer from their own threads or from the kernel's
 * connection queue, so a test can wait in the same thread that runs the engine.
 */
#include "platform/net/Web.h"

#include "net/LoopbackServers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zeph {
namespace {

using namespace std::chrono_literals;

using test::closedPort;
using test::SilentServer;

// The test server: fixed answers and the faults a real server shows.
class TestServer {
public:
    // LoopbackHttpServer returns from its constructor once the server is running, so url() can be
    // fetched from straight away.
    TestServer() : http_(routes) {}
    std::string url(const std::string& path) const { return http_.url(path); }

private:
    // Static because it is handed to http_'s constructor while the TestServer is still being
    // built. The handlers run off the test's thread and capture nothing, so they need no locking.
    static void routes(httplib::Server& s) {
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"data\":1}", "application/json");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // httplib declares the length of a body given to set_content, so the client can learn of
        // the 10,485,760 bytes before the body comes.
        s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10u * 1024u * 1024u, 'x'), "text/plain");
        });
        // The same without a declared length: only the body's own size can stop it.
        s.Get("/large-chunked", [](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again and again, with offset counting the bytes sent so
            // far. At 65,536 bytes a block, 160 calls make up the 10 MB and the next one ends the
            // body with done().
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 10u * 1024u * 1024u) {
                    sink.done();
                    return true;
                }
                std::string block(64u * 1024u, 'y');
                // A failed write returns false, which ends the transfer early when the client has
                // hung up over the size.
                return sink.write(block.data(), block.size());
            });
        });
        // Promises 1000 bytes, sends 10 and hangs up.
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("0123456789", 10);
                                         // False tells httplib to give up on the body, so the
                                         // connection closes 990 bytes short of the declared
                                         // length.
                                         return false;
                                     });
        });
        s.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Redirects to itself, so the chain ends only when the client stops following it.
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    }

    test::LoopbackHttpServer http_;
};

// Gives each test its own engine, and so its own Web, with no offline switch or reachability left
// over from an earlier test.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }

    // Short limits, so that the faults show in about a second.
    static WebRequest quick(std::string url) {
        WebRequest r;
        r.url = std::move(url);
        // Both limits lie well below the ten seconds that runUntil() allows, so a server that
        // hangs shows up as an answer with an error and not as an empty optional.
        r.connectTimeout = 1000ms;
        r.timeLimit = 1000ms;
        return r;
    }

    // Runs frames until the answer came, waiting on the transfers between them (at most ten seconds).
    std::optional<WebResult> fetch(WebRequest request) {
        std::optional<WebResult> result;
        // The callback runs inside a later frame, so result is still empty when get() returns and
        // runUntil() has to step the engine.
        web().get(owner, std::move(request), [&](WebResult r) { result = std::move(r); });
        runUntil([&] { return result.has_value(); });
        return result;
    }

    // Checks done() before the first frame, so a condition that already holds costs no frame.
    // Running out of time is not reported here: the caller sees it by its condition still being
    // false.
    template <class F> void runUntil(F&& done) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            web().waitForActivity(10);
            engine.frame(1.0f / 60.0f);
        }
    }

    Web& web() { return engine.system<Web>(); }

    Engine engine;
    // Declared after the engine and therefore destroyed before it, so at the end of a test the
    // owner goes while Web still exists.
    Trackable owner;
};

TEST_F(WebTest, AWholeBodyArrivesWithItsStatus) {
    TestServer server;
    auto r = fetch(quick(server.url("/ok")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->message;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "{\"data\":1}");
    // By the time the answer has been delivered, the transfer no longer counts as active.
    EXPECT_EQ(web().activeCount(), 0u);
}

TEST_F(WebTest, EachFaultIsReportedAsWhatItWas) {
    TestServer server;
    // Must live through the whole loop: if it closed early, its port would refuse the connection
    // and the case would no longer be a timeout.
    SilentServer silent;
    struct Case {
        std::string name;
        std::string url;
        WebError error;
        long status;
    };
    // The status is the last one a server sent, whatever went wrong afterwards: 0 if no HTTP
    // answer came, 200 if the headers arrived and the body then failed, 302 if a redirect was not
    // followed. The refused case uses a port whose listening socket closedPort() has already
    // closed.
    const Case cases[] = {
        {"not found", server.url("/missing"), WebError::httpStatus, 404},
        {"server error", server.url("/broken"), WebError::httpStatus, 500},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", WebError::connection, 0},
        {"silent server", "http://127.0.0.1:" + std::to_string(silent.port()) + "/", WebError::timeout, 0},
        {"cut-off body", server.url("/cut"), WebError::cutOff, 200},
        {"declared 10 MB", server.url("/large"), WebError::tooLarge, 200},
        {"chunked 10 MB", server.url("/large-chunked"), WebError::tooLarge, 200},
        {"redirect to a file", server.url("/to-file"), WebError::badScheme, 302},
        {"redirect loop", server.url("/loop"), WebError::tooManyRedirects, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = fetch(quick(c.url));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, c.error) << r->message;
        EXPECT_EQ(r->status, c.status);
        // A partial body is not passed on: "/cut" delivers 10 bytes before it hangs up, yet the
        // result holds none.
        EXPECT_TRUE(r->body.empty());
        EXPECT_FALSE(r->message.empty());
        // A timeout after connecting does not count as a failed connection, because the silent
        // server did accept the handshake.
        EXPECT_EQ(r->connectionFailed(), c.error == WebError::connection);
    }
}

TEST_F(WebTest, AConnectionThatCannotBeMadeInTimeIsAConnectionError) {
    // A server whose queue of connections is full: the kernel ignores new ones, so connecting hangs.
    SilentServer full(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that connect() returns at once even for the sockets that no longer fit
        // in the queue. Its result is not needed, as the attempts merely have to take up the
        // places.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(full.port()));
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    WebRequest r = quick("http://127.0.0.1:" + std::to_string(full.port()) + "/");
    // Shorter than the 1000 ms for the whole request, so the connect limit runs out first and the
    // error is connection, not timeout.
    r.connectTimeout = 300ms;
    auto result = fetch(r);
    // Closed after the fetch, as the queue has to stay full while it runs, and before the ASSERT,
    // which would leave the test and keep the sockets open.
    for (int fd : fillers)
        close(fd);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, WebError::connection) << result->message;
}

TEST_F(WebTest, ABodyWithinItsOwnCapArrivesAndOneByteMoreDoesNot) {
    TestServer server;
    WebRequest r = quick(server.url("/ok"));
    r.maxBodyBytes = 10; // the body is 10 bytes
    // fetch() takes its request by value, so r keeps its settings and can be sent again with a
    // smaller cap.
    auto whole = fetch(r);
    EXPECT_TRUE(whole->ok()) << whole->message;
    r.maxBodyBytes = 9;
    EXPECT_EQ(fetch(r)->error, WebError::tooLarge);
}

TEST_F(WebTest, AnHttpRedirectIsFollowed) {
    TestServer server;
    auto r = fetch(quick(server.url("/to-ok")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->message;
    EXPECT_EQ(r->body, "{\"data\":1}");
}

TEST_F(WebTest, OnlyHttpAndHttpsAndBuiltInFilesAreFetched) {
    test::TempDir dir;
    const std::string path = dir / "config.json";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the file is fetched.
    std::ofstream(path) << "{\"built\":\"in\"}";
    const std::string fileUrl = "file://" + path;

    auto served = quick(fileUrl);
    auto refused = fetch(served);
    EXPECT_EQ(refused->error, WebError::badScheme);

    // The same URL goes from refused to read by this flag alone, which shows that file access
    // depends on the request and not on the path.
    served.builtIn = true;
    auto read = fetch(served);
    EXPECT_TRUE(read->ok()) << read->message;
    EXPECT_EQ(read->body, "{\"built\":\"in\"}");

    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/no-scheme", ""}) {
        SCOPED_TRACE(url);
        auto r = quick(url);
        r.builtIn = true; // a built-in setting still may not use another scheme
        EXPECT_EQ(fetch(r)->error, WebError::badScheme);
    }
}

TEST_F(WebTest, AMissingBuiltInFileFailsWithoutBeingAConnectionError) {
    WebRequest r = quick("file:///nonexistent/zephrallo/config.json");
    r.builtIn = true;
    auto result = fetch(r);
    // A missing file has its own error, so that code which checks connectionFailed() does not take
    // it for a network problem.
    EXPECT_EQ(result->error, WebError::failed) << result->message;
    EXPECT_FALSE(result->connectionFailed());
}

TEST_F(WebTest, OfflineFailsEveryWebRequestButReadsBuiltInFiles) {
    TestServer server;
    test::TempDir dir;
    const std::string path = dir / "c.json";
    std::ofstream(path) << "{}";
    web().setOffline(true);

    auto r = fetch(quick(server.url("/ok")));
    EXPECT_EQ(r->error, WebError::offline);
    // Offline counts as a failed connection although nothing was tried, so callers can treat both
    // alike.
    EXPECT_TRUE(r->connectionFailed());

    WebRequest file = quick("file://" + path);
    file.builtIn = true;
    EXPECT_TRUE(fetch(file)->ok());

    web().setOffline(false);
    // The server was running all along, so the earlier failure came from the switch, and turning
    // it off is enough to recover.
    EXPECT_TRUE(fetch(quick(server.url("/ok")))->ok());
}

TEST_F(WebTest, ReachabilityFollowsTheLastWebRequestAndTheOfflineSwitch) {
    TestServer server;
    test::TempDir dir;
    const std::string path = dir / "c.json";
    std::ofstream(path) << "{}";
    WebRequest file = quick("file://" + path);
    file.builtIn = true;

    // Before any request has been made the network is taken to be reachable.
    EXPECT_TRUE(web().reachable());
    // The answer is ignored here; what matters is the refused connection that it leaves behind as
    // the last web request.
    fetch(quick("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    EXPECT_FALSE(web().reachable());
    fetch(file); // a file says nothing about the network
    EXPECT_FALSE(web().reachable());
    fetch(quick(server.url("/missing"))); // a server answered, even if with an error
    EXPECT_TRUE(web().reachable());
    // The switch overrides the last request, which did reach a server.
    web().setOffline(true);
    EXPECT_FALSE(web().reachable());
}

TEST_F(WebTest, AnAnswerNeverArrivesBeforeGetReturns) {
    bool called = false;
    // A refused scheme needs no network, so this answer could be known inside get(). It still
    // waits for the next frame, which lets callers finish their own setup after get() without
    // being called back halfway.
    web().get(owner, quick("ftp://nowhere/"), [&](WebResult) { called = true; });
    EXPECT_FALSE(called);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(called);
}

TEST_F(WebTest, AGoneOwnerStopsItsTransferAndGetsNoAnswer) {
    SilentServer silent;
    bool called = false;
    {
        Trackable shortLived;
        web().get(shortLived, quick("http://127.0.0.1:" + std::to_string(silent.port()) + "/"),
                  [&](WebResult) { called = true; });
        engine.frame(1.0f / 60.0f);
        // The silent server never answers, so the transfer is certain to be in flight when its
        // owner goes.
        EXPECT_EQ(web().activeCount(), 1u);
    }
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(web().activeCount(), 0u);

    // An answer that was already queued for an owner who goes before it is delivered is dropped too.
    {
        Trackable shortLived;
        web().get(shortLived, quick("ftp://nowhere/"), [&](WebResult) { called = true; });
    }
    // No frame ran between get() and the end of the owner, so this is the first chance to deliver
    // the queued answer.
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(called);
}

TEST_F(WebTest, ACancelledRequestGetsNoAnswer) {
    TestServer server;
    bool called = false;
    WebRequestId id = web().get(owner, quick(server.url("/ok")), [&](WebResult) { called = true; });
    EXPECT_TRUE(web().cancel(id));
    // The id is spent after the first cancel, and a second one reports that there was nothing to
    // stop.
    EXPECT_FALSE(web().cancel(id));
    // The owner is still alive, so nothing but the cancel can keep the callback from running.
    engine.runFrames(5);
    EXPECT_FALSE(called);
    EXPECT_EQ(web().activeCount(), 0u);
}

TEST_F(WebTest, RequestsRunTogetherAndEachGetsItsOwnAnswer) {
    TestServer server;
    std::optional<WebResult> a, b;
    web().get(owner, quick(server.url("/ok")), [&](WebResult r) { a = std::move(r); });
    web().get(owner, quick(server.url("/missing")), [&](WebResult r) { b = std::move(r); });
    // Both requests are queued before a frame runs. Their statuses, 200 and 404, would show
    // answers that had been swapped.
    runUntil([&] { return a && b; });
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->ok());
    EXPECT_EQ(b->status, 404);
}

// A plain TEST without the fixture, because the engine has to be destroyed inside the test body to
// see what happens afterwards. The servers and the flag are declared outside the block so that
// they outlive it.
TEST(WebShutdown, AnEngineEndsCleanlyWithTransfersInFlight) {
    Log::setEcho(false);
    SilentServer silent;
    TestServer server;
    bool called = false;
    {
        Engine engine;
        Trackable owner;
        Web& web = engine.system<Web>();
        // Keeps the default limits instead of those of quick(), whose short time limit is meant to
        // make faults show early.
        web.get(owner, {.url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/"},
                [&](WebResult) { called = true; });
        web.get(owner, {.url = server.url("/large-chunked")}, [&](WebResult) { called = true; });
        engine.runFrames(3);
        EXPECT_EQ(web.activeCount(), 2u);
    }
    EXPECT_FALSE(called);
}

} // namespace
} // namespace zeph
