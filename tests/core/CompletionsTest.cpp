/*
 * Checks how work posted to the engine, from its own thread or from workers, comes back as
 * completions that run inside a frame. Each completion belongs to an owner and is dropped once
 * that owner or the whole engine is gone. The tests post through the engine or a Poster, run
 * frames, then read the client's answer count, the log or a shared list of phase names. That list
 * is filled by two probe systems and the client, and shows where in the frame completions fall.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace zeph;

namespace {

// Shared by the probes and the client. The probes write it as ::order because their own static
// member named order hides it.
std::vector<std::string> order;

// Notes where in the frame it is: the input phase, the physics phase.
struct InputProbe : EngineSystem {
    static constexpr SystemOrder order = SystemOrder::input;
    void readInput() override { ::order.push_back("input"); }
};
struct PhysicsProbe : EngineSystem {
    static constexpr SystemOrder order = SystemOrder::physics;
    void fixedStep(float) override { ::order.push_back("physics"); }
};

class Client : public BehaviourOf<Client> {
public:
    int answers = 0;
    std::thread::id ranOn;
    void fixedUpdate() override { ::order.push_back("fixedUpdate"); }
    void answer() {
        // A plain int without a lock is enough, because completions run on the thread that calls
        // frame, even when several workers post them.
        ++answers;
        ranOn = std::this_thread::get_id();
        ::order.push_back("completion");
    }
};

class CompletionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The list is global and outlives each fixture, so entries from an earlier test would
        // otherwise remain.
        order.clear();
    }
    Client& client(const std::string& name = "client") { return engine.createObject(name).add<Client>(); }
    // Posts from a worker thread and waits for it.
    static void fromWorker(const Completions::Poster& poster, std::function<void()> work) {
        std::thread worker([&] { poster.post(std::move(work)); });
        // Joining before returning keeps the captured references valid and ensures the post has
        // finished when the caller goes on to check it.
        worker.join();
    }
    Engine engine;
};

} // namespace

TEST_F(CompletionsTest, WorkerCompletionRunsOnTheMainThreadAfterInputBeforePhysics) {
    // Physics is requested before input on purpose: the expected sequence must come from each
    // system's SystemOrder, not from the order of creation.
    engine.system<PhysicsProbe>();
    engine.system<InputProbe>();
    Client& c = client();
    engine.frame(0.02f);
    // Drops what the first frame noted, so the list compared below covers one frame only.
    order.clear();
    fromWorker(engine.poster(c), [&c] { c.answer(); });
    EXPECT_EQ(c.answers, 0) << "nothing runs off the frame";
    EXPECT_EQ(engine.pendingCompletions(), 1u);
    engine.frame(0.02f);
    EXPECT_EQ(c.answers, 1);
    EXPECT_EQ(c.ranOn, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<std::string>{"input", "completion", "fixedUpdate", "physics"}));
    engine.frame(0.02f);
    EXPECT_EQ(c.answers, 1) << "a completion runs once";
}

TEST_F(CompletionsTest, CompletionForAGoneOwnerIsDroppedQuietly) {
    struct Case {
        const char* label;
        bool postBeforeDestroy;
    };
    // Both turns destroy the owner before any frame runs. They differ in whether the work is
    // already queued at that moment or is posted through a poster whose owner has gone.
    for (Case k : {Case{"posted after the owner went", false}, Case{"owner went before the drain", true}}) {
        SCOPED_TRACE(k.label);
        Client& c = client();
        Completions::Poster poster = engine.poster(c);
        bool ran = false;
        if (k.postBeforeDestroy) fromWorker(poster, [&ran] { ran = true; });
        engine.destroy(c.object());
        // The poster reports the loss straight after destroy, before another frame has run.
        EXPECT_FALSE(poster.alive());
        if (!k.postBeforeDestroy) fromWorker(poster, [&ran] { ran = true; });
        engine.runFrames(2);
        EXPECT_FALSE(ran);
        EXPECT_EQ(engine.pendingCompletions(), 0u);
    }
    EXPECT_TRUE(Log::lines().empty());
}

// Both completions are queued before the frame and have different owners, so the first still runs.
// The second shows that an owner is checked when its completion's turn comes, not once for the
// whole queue.
TEST_F(CompletionsTest, CompletionForAnObjectDestroyedEarlierInTheFrameIsDropped) {
    Client& c = client();
    SceneObject& other = engine.createObject("other");
    int ran = 0;
    // The first answer closes the client's object; the second, for the same owner, must not run.
    engine.post(other, [&] { engine.destroy(c.object()); });
    engine.post(c, [&ran] { ++ran; });
    engine.frame(0.02f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(engine.find("client"), nullptr);
}

TEST_F(CompletionsTest, FailingCompletionIsLoggedWithItsOwnerAndTheNextStillRuns) {
    Client& c = client("shop");
    engine.post(c, [] { throw std::runtime_error("no answer"); });
    engine.post(c, [&c] { c.answer(); });
    engine.frame(0.02f);
    // The line names the owner's class, the object and the exception's text, here Client, shop and
    // "no answer".
    EXPECT_TRUE(Log::contains("exception in Client.completion on shop: no answer"));
    EXPECT_EQ(c.answers, 1);
}

// Four threads share one poster and post 250 completions each. All are joined before the single
// frame, so a lost or repeated post would move the total away from 1000.
TEST_F(CompletionsTest, ManyWorkersPostSafelyAndEveryCompletionRunsOnce) {
    Client& c = client();
    Completions::Poster poster = engine.poster(c);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&poster, &c] {
            for (int i = 0; i < 250; ++i)
                poster.post([&c] { c.answer(); });
        });
    for (auto& w : workers)
        w.join();
    engine.frame(0.02f);
    EXPECT_EQ(c.answers, 1000);
}

// Work posted while completions are running waits for the next frame, so the count goes 1, then 2,
// and a completion that keeps posting cannot hold up a frame.
TEST_F(CompletionsTest, CompletionPostedByACompletionRunsInTheNextFrame) {
    Client& c = client();
    engine.post(c, [&] {
        c.answer();
        engine.post(c, [&c] { c.answer(); });
    });
    engine.frame(0.02f);
    EXPECT_EQ(c.answers, 1);
    engine.frame(0.02f);
    EXPECT_EQ(c.answers, 2);
}

TEST(CompletionsAfterTheEngine, APosterThatOutlivesTheEngineDropsWhatItPosts) {
    Log::setEcho(false);
    // Declared outside the block so that it is still there after the engine is destroyed at the
    // closing brace.
    Completions::Poster poster;
    {
        Engine engine;
        poster = engine.poster(engine.createObject("owner"));
    }
    bool ran = false;
    std::thread worker([&] { poster.post([&ran] { ran = true; }); });
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(poster.alive());
}
