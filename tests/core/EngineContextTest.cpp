#include "platform/core/EngineContext.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zeph;

namespace {

std::vector<std::string> ended;

// A service that notes its end; `then` runs while it ends (it may ask the context for others).
struct Service {
    explicit Service(std::string n) : name(std::move(n)) {}
    ~Service() {
        ended.push_back(name);
        if (then) then();
    }
    std::string name;
    std::function<void()> then;
};
struct Store : Service {
    using Service::Service;
};
struct Speaker : Service {
    using Service::Service;
};
struct Late : Service {
    using Service::Service;
};

template <class T> std::unique_ptr<T> make(const char* name) {
    return std::make_unique<T>(name);
}

class EngineContextTest : public ::testing::Test {
protected:
    EngineContextTest() { ended.clear(); }
    EngineContext context;
};

TEST_F(EngineContextTest, GetMakesAServiceOnceAndFindSeesOnlyWhatIsInPlace) {
    EXPECT_EQ(context.find<Store>(), nullptr);
    int made = 0;
    auto maker = [&] {
        ++made;
        return make<Store>("store");
    };
    Store& first = context.get<Store>(maker);
    EXPECT_EQ(&context.get<Store>(maker), &first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(context.find<Store>(), &first);
    EXPECT_EQ(context.find<Speaker>(), nullptr) << "each type has its own slot";
    EXPECT_EQ(context.size(), 1u);
}

TEST_F(EngineContextTest, ASetServiceReplacesTheOldOneWhichEndsAfterTheNewIsInPlace) {
    context.set(make<Store>("old"));
    Store* seenWhileEnding = nullptr;
    context.find<Store>()->then = [&] { seenWhileEnding = context.find<Store>(); };
    Store* fresh = context.set(make<Store>("new"));
    EXPECT_EQ(ended, (std::vector<std::string>{"old"}));
    EXPECT_EQ(seenWhileEnding, fresh);
    EXPECT_EQ(context.find<Store>()->name, "new");

    context.set<Store>(nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(context.find<Store>(), nullptr);
    EXPECT_EQ(context.get<Store>([] { return make<Store>("again"); }).name, "again");
}

TEST_F(EngineContextTest, AtItsEndTheLastPutInPlaceEndsFirstAndNothingIsLeftBehind) {
    {
        EngineContext c;
        c.set(make<Speaker>("speaker"));
        c.set(make<Store>("store"));
        c.set(make<Speaker>("second speaker")); // replaces the first: now the newest
        // A service that asks for one that already ended gets a new one, which ends too (the leak check
        // of the sanitizer build would see it otherwise).
        c.find<Store>()->then = [&c] { c.get<Late>([] { return make<Late>("made while ending"); }); };
        ended.clear();
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"second speaker", "store", "made while ending"}));
}

TEST(EngineContext, EachEngineHasItsOwnAndTheNextStartsEmpty) {
    {
        Engine engine;
        EXPECT_EQ(&EngineContext::current(), &engine.context());
        engine.context().set(std::make_unique<Store>("first engine's"));
    }
    Engine engine;
    EXPECT_EQ(engine.context().find<Store>(), nullptr);
    EXPECT_EQ(engine.context().size(), 0u);
}

// A behaviour that reaches a service while its object goes at the engine's end finds it still there.
struct Reader : BehaviourOf<Reader> {
    std::string* out = nullptr;
    void onDestroy() override {
        if (Store* s = EngineContext::current().find<Store>()) *out = s->name;
    }
};

TEST(EngineContext, OutlivesTheObjectsOfItsEngine) {
    std::string seen;
    {
        Engine engine;
        engine.context().set(std::make_unique<Store>("store"));
        engine.createObject("reader").add<Reader>().out = &seen;
    }
    EXPECT_EQ(seen, "store");
}

} // namespace
