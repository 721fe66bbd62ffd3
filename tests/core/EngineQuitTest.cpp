/*
 * Pins down when a quit request is carried out and what then happens to the registered hooks.
 * Inside a frame the request is only noted, and the hooks wait until the work posted for that
 * frame has run; outside a frame they run within the call itself. Hooks run in the order they were
 * added, and one that throws is logged without stopping those after it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zeph {
namespace {

TEST(EngineQuit, TakesEffectAfterTheFrameThatAskedAndRunsTheHooksOnce) {
    Engine engine;
    Trackable owner;
    std::vector<std::string> order;
    engine.addQuitHook("flush prefs", [&] { order.push_back("prefs"); });
    engine.addQuitHook("flush cloud", [&] { order.push_back("cloud"); });

    engine.post(owner, [&] {
        engine.requestQuit();
        EXPECT_TRUE(engine.quitRequested());
        EXPECT_FALSE(engine.hasQuit()); // the rest of the frame still runs
        order.push_back("asked");
    });
    engine.post(owner, [&] { order.push_back("same frame"); });
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "same frame", "prefs", "cloud"}));

    // A second request after the quit must add nothing: the list still holds its four entries.
    engine.requestQuit();
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(order.size(), 4u);
}

TEST(EngineQuit, OutsideAFrameItTakesEffectAtOnce) {
    Engine engine;
    int flushed = 0;
    engine.addQuitHook("flush", [&] { ++flushed; });
    engine.requestQuit();
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(flushed, 1);
}

TEST(EngineQuit, AFailingHookDoesNotStopTheOthersAndARemovedOneDoesNotRun) {
    Log::setEcho(false);
    Log::clear();
    Engine engine;
    std::vector<std::string> ran;
    int second = 0;
    engine.addQuitHook("broken", [&] {
        ran.push_back("broken");
        // `second` is captured by reference because its id is assigned only after this hook is
        // added; it is set by the time the hook runs.
        engine.removeQuitHook(second); // one hook may take back a later one
        throw std::runtime_error("disk full");
    });
    second = engine.addQuitHook("removed", [&] { ran.push_back("removed"); });
    const int third = engine.addQuitHook("gone", [&] { ran.push_back("gone"); });
    engine.addQuitHook("last", [&] { ran.push_back("last"); });
    engine.removeQuitHook(third);
    engine.requestQuit();
    EXPECT_EQ(ran, (std::vector<std::string>{"broken", "last"}));
    EXPECT_TRUE(Log::contains("disk full"));
}

} // namespace
} // namespace zeph
