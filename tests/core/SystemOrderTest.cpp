/*
 * Checks the order in which the engine calls its systems within a frame, and that a throwing hook
 * does not end the frame. Small systems append a label to the shared `walked` list from readInput,
 * so after engine.frame() the list is the order of the calls. The fixture empties that list and
 * the log before each test, as both outlive the engine.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace zeph;

namespace {

std::vector<std::string> walked;

template <SystemOrder O> struct Ranked : EngineSystem {
    static constexpr SystemOrder order = O;
    void readInput() override { walked.push_back("rank " + std::to_string(static_cast<int>(O))); }
};
// Declares no order of its own: such systems are expected after the ranked ones, in the order they
// were made. N makes each instance a separate type.
template <int N> struct Unranked : EngineSystem {
    void readInput() override { walked.push_back("unranked " + std::to_string(N)); }
};
struct Failing : EngineSystem {
    void frameStep(float) override { throw std::runtime_error("lost the device"); }
};

class SystemOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        walked.clear();
    }
    Engine engine;
};

} // namespace

TEST_F(SystemOrderTest, SystemsRunInTheirDeclaredOrderWhateverOrderTheyAreMadeIn) {
    engine.system<Unranked<1>>();
    engine.system<Ranked<SystemOrder::tweens>>();
    engine.system<Ranked<SystemOrder::physics>>();
    engine.system<Unranked<2>>();
    engine.system<Ranked<SystemOrder::input>>();
    engine.system<Ranked<SystemOrder::animation>>();
    engine.frame(0.02f);
    EXPECT_EQ(walked, (std::vector<std::string>{"rank 100", "rank 300", "rank 500", "rank 800", "unranked 1",
                                                "unranked 2"}));
}

namespace {
// Makes an earlier-ranked system from inside its hook.
struct Maker : EngineSystem {
    static constexpr SystemOrder order = SystemOrder::tweens;
    void readInput() override {
        walked.push_back("maker");
        Engine::get().system<Ranked<SystemOrder::input>>();
    }
};
} // namespace

TEST_F(SystemOrderTest, SystemMadeDuringAWalkRunsAtItsEndThenTakesItsPlace) {
    engine.system<Maker>();
    engine.frame(0.02f);
    // The input system ranks before its maker, but is made mid-walk and so comes last in this
    // frame.
    EXPECT_EQ(walked, (std::vector<std::string>{"maker", "rank 100"}));
    walked.clear();
    engine.frame(0.02f);
    // Asking for the same system again in the second frame must not add another entry.
    EXPECT_EQ(walked, (std::vector<std::string>{"rank 100", "maker"}));
}

TEST_F(SystemOrderTest, FailingSystemHookIsLoggedAndTheFrameGoesOn) {
    engine.system<Failing>();
    engine.system<Ranked<SystemOrder::input>>();
    engine.frame(0.02f);
    engine.frame(0.02f);
    // One entry per frame: a system that threw is still called in the next.
    EXPECT_EQ(Log::count("exception in Failing.frameStep: lost the device"), 2);
    EXPECT_EQ(walked.size(), 2u);
}
