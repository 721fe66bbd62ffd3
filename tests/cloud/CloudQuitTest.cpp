// The cloud client inside an engine: answers through the frame loop, and what is pending is sent at quit.
#include "cloud/CloudHarness.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace zeph::test {
namespace {

class Caller : public BehaviourOf<Caller> {};

TEST(CloudInTheEngine, AWriteStillOnItsWayIsSentWhenTheGameQuits) {
    TempDir data;
    Engine engine;
    CloudSettings settings;
    ASSERT_EQ(settings.faults.add("write delay=0.3"), "");
    auto& client = CloudClient::installGlobal(
        std::make_unique<CloudClient>(CloudClient::Config{settings, data.path().string(), "install"}));
    EXPECT_EQ(CloudClient::global(), &client);
    client.addQuitFlush(engine);
    Caller& caller = engine.createObject("caller").add<Caller>();
    std::optional<CloudResult<CloudUser>> user;
    client.signInAnonymously(engine.poster(caller), [&](CloudResult<CloudUser> u) { user = std::move(u); });
    for (int i = 0; i < 3000 && !user; ++i) {
        engine.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(user && user->ok());
    client.mergeWrite(engine.poster(caller), "users/dev1", {{"userId", user->value->userId}}, {});
    engine.requestQuit();
    ASSERT_TRUE(engine.hasQuit());

    // What the next launch finds in the store.
    EmbeddedCloud store((data.path() / EmbeddedCloud::fileName).string());
    auto doc = store.read(user->value->secret, *CloudPath::document("users/dev1").value);
    ASSERT_TRUE(doc.ok()) << doc.error.message;
    ASSERT_TRUE(doc.value->has_value()) << "the pending write was lost at quit";
    EXPECT_EQ((**doc.value)["userId"], user->value->userId);
}

TEST(CloudInTheEngine, ALongFaultDelayDoesNotHoldUpTheEnd) {
    TempDir data;
    CloudSettings settings;
    ASSERT_EQ(settings.faults.add("write delay=3600"), "");
    auto client =
        std::make_unique<CloudClient>(CloudClient::Config{settings, data.path().string(), "install"});
    MainThread main;
    client->mergeWrite(main.poster(), "users/dev1", {{"x", 1}}, {});
    EXPECT_FALSE(client->flush(std::chrono::milliseconds(50)));
    client.reset(); // waits its bounded flush, then ends: a hang here fails by the test's timeout
}

} // namespace
} // namespace zeph::test
