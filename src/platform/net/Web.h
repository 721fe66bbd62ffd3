#pragma once
// Web GETs for the game, on libcurl's multi interface. The transfers run without blocking: the engine polls
// them once per frame, in the read-input phase, and each finished one answers its caller through the
// engine's completion queue in the same frame's completions phase. An answer is bound to an owner: when the
// owner has gone, its transfers are stopped and no answer is delivered.
//
// Reachability is the real outcome of each request; setOffline(true) stands in for a device with no
// network and fails every request that is not for a built-in file as WebError::offline.
//
// Usage, from the main thread:
//     Web::current().get(*this, {.url = address}, [this](WebResult r) { ... });
#include "platform/core/EngineSystem.h"
#include "platform/core/Trackable.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace zeph {

using WebRequestId = std::uint64_t;

class Web : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::web;

    Web();
    ~Web() override;
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    // The web area of the current engine.
    static Web& current();

    // Starts a GET. `done` runs once, on the main thread in a later completions phase, unless `owner` has
    // gone by then or the request was cancelled. Never calls `done` before returning.
    WebRequestId get(const Trackable& owner, WebRequest request, std::function<void(WebResult)> done);
    // Stops a request; its answer is not delivered. False when it was not running (finished, unknown).
    bool cancel(WebRequestId id);
    // Transfers still running.
    std::size_t activeCount() const;

    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }
    // Whether the network looks reachable: not offline, and the last web request that finished (files do
    // not count) did not fail to connect. True before any request has finished.
    bool reachable() const { return !offline_ && !lastConnectionFailed_; }

    // Moves the transfers on and hands over those that finished; the engine calls it every frame.
    void readInput() override;
    // Waits up to `milliseconds` for activity on the running transfers (for runners with nothing else
    // to do, and tests); returns at once when none runs.
    void waitForActivity(int milliseconds);

private:
    struct Transfer;
    struct Multi;

    void finish(Transfer& t, int curlCode);
    void deliver(const Trackable& owner, std::function<void(WebResult)> done, WebResult result);
    void dropOrphans();

    std::unique_ptr<Multi> multi_;
    WebRequestId lastId_ = 0;
    bool offline_ = false;
    bool lastConnectionFailed_ = false;
};

} // namespace zeph
