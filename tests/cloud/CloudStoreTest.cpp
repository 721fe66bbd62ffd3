// One suite for both cloud backends: documents, increments, time, access rules, users, failures.
#include "cloud/CloudHarness.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

namespace zeph::test {
namespace {

using nlohmann::json;

class CloudStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::postgres) {
            if (auto why = postgresUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
        }
        harness = makeHarness(GetParam());
        store = harness->open();
        auto user = store->createUser();
        ASSERT_TRUE(user.ok()) << user.error.message;
        alice = *user.value;
        user = store->createUser();
        ASSERT_TRUE(user.ok()) << user.error.message;
        bob = *user.value;
    }
    static CloudPath path(const std::string& text) {
        auto p = CloudPath::document(text);
        EXPECT_TRUE(p.ok()) << text << ": " << p.error.message;
        return p.ok() ? *p.value : CloudPath{};
    }
    json readOrNull(const std::string& text, const CloudUser& who) {
        auto r = store->read(who.secret, path(text));
        EXPECT_TRUE(r.ok()) << r.error.message;
        return r.ok() && *r.value ? **r.value : json();
    }

    std::unique_ptr<StoreHarness> harness;
    std::unique_ptr<CloudBackend> store;
    CloudUser alice, bob;
};

TEST_P(CloudStoreTest, MergeWriteCreatesTheDocumentAndKeepsTheFieldsItDoesNotName) {
    const std::string doc = "users/" + uniqueWord("dev") + "/levels/level_1";
    ASSERT_TRUE(store
                    ->mergeWrite(alice.secret, path(doc),
                                 {{"started", true}, {"attempts", 1}, {"gun", json{{"a", 1}}}})
                    .ok());
    auto merged = store->mergeWrite(alice.secret, path(doc), {{"completed", true}, {"gun", json{{"b", 2}}}});
    ASSERT_TRUE(merged.ok()) << merged.error.message;
    // A top-level merge: named fields are replaced whole, the others stay.
    EXPECT_EQ(readOrNull(doc, alice),
              json({{"started", true}, {"attempts", 1}, {"completed", true}, {"gun", {{"b", 2}}}}));
}

TEST_P(CloudStoreTest, AReadOfAMissingDocumentIsEmptyNotAnError) {
    auto r = store->read(alice.secret, path("users/" + uniqueWord("dev")));
    ASSERT_TRUE(r.ok()) << r.error.message;
    EXPECT_FALSE(r.value->has_value());
}

TEST_P(CloudStoreTest, AnUpdateFailsOnAMissingDocumentAndChangesAnExistingOne) {
    const std::string doc = "users/" + uniqueWord("dev") + "/levels/level_2";
    auto missing = store->update(alice.secret, path(doc), {{"failed", true}});
    EXPECT_EQ(missing.error.kind, CloudErrorKind::notFound);
    EXPECT_TRUE(readOrNull(doc, alice).is_null()) << "a failed update made the document";

    ASSERT_TRUE(store->mergeWrite(alice.secret, path(doc), {{"started", true}}).ok());
    auto updated =
        store->update(alice.secret, path(doc), {{"failed", true}, {"attempts", FieldValue::increment(2)}});
    ASSERT_TRUE(updated.ok()) << updated.error.message;
    EXPECT_EQ(readOrNull(doc, alice), json({{"started", true}, {"failed", true}, {"attempts", 2}}));
}

TEST_P(CloudStoreTest, IncrementsFromConcurrentClientsAreAllCounted) {
    const std::string doc = "users/" + uniqueWord("dev") + "/levels/level_3";
    constexpr int clients = 4, each = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            auto own = harness->open();
            for (int i = 0; i < each; ++i)
                if (!own->mergeWrite(alice.secret, path(doc),
                                     {{"attempts", FieldValue::increment(1)}, {"started", true}})
                         .ok())
                    ++failures;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(readOrNull(doc, alice)["attempts"], clients * each);
}

TEST_P(CloudStoreTest, AnIncrementOfAFieldThatIsNoNumberStartsFromZero) {
    const std::string doc = "users/" + uniqueWord("dev") + "/levels/level_4";
    ASSERT_TRUE(store->mergeWrite(alice.secret, path(doc), {{"attempts", "many"}}).ok());
    ASSERT_TRUE(store->mergeWrite(alice.secret, path(doc), {{"attempts", FieldValue::increment(1)}}).ok());
    EXPECT_EQ(readOrNull(doc, alice)["attempts"], 1);
}

TEST_P(CloudStoreTest, AServerTimestampIsTheServersUtcNow) {
    const std::string doc = "users/" + uniqueWord("dev");
    // The server runs on this machine: its clock and ours agree to well within a minute.
    const auto before = formatUtc(std::chrono::system_clock::now() - std::chrono::minutes(1));
    ASSERT_TRUE(
        store->mergeWrite(alice.secret, path(doc), {{"timestamp", FieldValue::serverTimestamp()}}).ok());
    const auto after = formatUtc(std::chrono::system_clock::now() + std::chrono::minutes(1));
    auto stamp = readOrNull(doc, alice)["timestamp"];
    ASSERT_TRUE(stamp.is_string()) << stamp;
    const auto text = stamp.get<std::string>();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)"))) << text;
    EXPECT_GT(text, before);
    EXPECT_LT(text, after);
}

// The access rules, as a table: who writes what where, and whether the store lets them.
struct AccessCase {
    const char* name;
    enum class Before { nothing, aliceOwns, bobOwns, unowned } before;
    const char* under; // "" for the player document itself, else the rest of the path
    enum class Write { plain, ownId, otherId } write;
    bool allowed;
};

TEST_P(CloudStoreTest, AccessRulesAllowAUserOnlyUnderTheirOwnOrANewPlayerDocument) {
    using B = AccessCase::Before;
    using W = AccessCase::Write;
    const AccessCase cases[] = {
        {"a new player document, claimed", B::nothing, "", W::ownId, true},
        {"a level under a player document that does not exist yet", B::nothing, "/levels/level_1", W::plain,
         true},
        {"their own player document", B::aliceOwns, "", W::plain, true},
        {"a level under their own player document", B::aliceOwns, "/levels/level_1", W::plain, true},
        {"a player document nobody has claimed yet", B::unowned, "", W::ownId, true},
        {"another user's player document", B::bobOwns, "", W::plain, false},
        {"another user's player document, claiming it", B::bobOwns, "", W::ownId, false},
        {"a level under another user's player document", B::bobOwns, "/levels/level_1", W::plain, false},
        {"a new player document with a forged id", B::nothing, "", W::otherId, false},
        {"their own player document handed to a forged id", B::aliceOwns, "", W::otherId, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string player = "users/" + uniqueWord("dev");
        switch (c.before) {
        case B::nothing:
            break;
        case B::aliceOwns:
            ASSERT_TRUE(store->mergeWrite(alice.secret, path(player), {{"userId", alice.userId}}).ok());
            break;
        case B::bobOwns:
            ASSERT_TRUE(store->mergeWrite(bob.secret, path(player), {{"userId", bob.userId}}).ok());
            break;
        case B::unowned:
            ASSERT_TRUE(store->mergeWrite(bob.secret, path(player), {{"totalCoins", 0}}).ok());
            break;
        }
        const std::string target = player + c.under;
        CloudFields fields{{"totalCoins", 5}};
        if (c.write == W::ownId) fields.push_back({"userId", alice.userId});
        if (c.write == W::otherId) fields.push_back({"userId", bob.userId});
        const json before = readOrNull(target, alice);
        auto r = store->mergeWrite(alice.secret, path(target), fields);
        if (c.allowed) {
            EXPECT_TRUE(r.ok()) << r.error.message;
            EXPECT_EQ(readOrNull(target, alice)["totalCoins"], 5);
        } else {
            EXPECT_EQ(r.error.kind, CloudErrorKind::denied) << r.error.message;
            EXPECT_EQ(readOrNull(target, alice), before) << "a denied write changed the document";
        }
    }
}

TEST_P(CloudStoreTest, ASecretTheStoreDidNotIssueIsRefusedForEveryCall) {
    const std::string doc = "users/" + uniqueWord("dev");
    for (const std::string& secret : {std::string(), std::string("not-a-secret"), alice.userId}) {
        SCOPED_TRACE("secret \"" + secret + "\"");
        EXPECT_EQ(store->mergeWrite(secret, path(doc), {{"x", 1}}).error.kind,
                  CloudErrorKind::unauthenticated);
        EXPECT_EQ(store->read(secret, path(doc)).error.kind, CloudErrorKind::unauthenticated);
        EXPECT_EQ(store->authenticate(secret).error.kind, CloudErrorKind::unauthenticated);
    }
    EXPECT_TRUE(readOrNull(doc, alice).is_null());
    auto who = store->authenticate(alice.secret);
    ASSERT_TRUE(who.ok()) << who.error.message;
    EXPECT_EQ(*who.value, alice.userId);
}

TEST_P(CloudStoreTest, EventsAndCollectionSwitchesAreRecordedForTheStudio) {
    const std::string install = uniqueWord("install");
    CloudEvent e{"levelComplete_3", "levelComplete", "", std::chrono::system_clock::now(), install};
    ASSERT_TRUE(store->logEvent("", e).ok()) << "an event before sign-in goes without a user";
    ASSERT_TRUE(store->logEvent(alice.secret, e).ok());
    EXPECT_EQ(store->logEvent("forged", e).error.kind, CloudErrorKind::unauthenticated);
    EXPECT_EQ(harness->count("events", "installation_id", install), 2);
    EXPECT_EQ(harness->count("events", "user_id", alice.userId), 1);

    ASSERT_TRUE(store->setCollection(install, true, false).ok());
    ASSERT_TRUE(store->setCollection(install, true, true).ok());
    EXPECT_EQ(harness->count("collection", "installation_id", install), 1);
}

TEST_P(CloudStoreTest, TheStudioListsTheDocumentsUnderAPrefixAndCountsEventsByName) {
    // A "%" and a "_" in the prefix are characters of the path, not patterns.
    const std::string w = uniqueWord("dev");
    const std::string mine = "users/" + w + "%_/levels/level_1", near = "users/" + w + "ab/levels/level_1";
    ASSERT_TRUE(store->mergeWrite(alice.secret, path(mine), {{"attempts", FieldValue::increment(1)}}).ok());
    ASSERT_TRUE(store->mergeWrite(bob.secret, path(near), {{"attempts", 5}}).ok());
    ASSERT_TRUE(store->mergeWrite(alice.secret, path("users/" + w + "%_"), {{"totalCoins", 7}}).ok());
    const std::string name = uniqueWord("levelFail_");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            store->logEvent("", CloudEvent{name, "", "", std::chrono::system_clock::now(), "i"}).ok());

    auto studio = harness->studio();
    auto docs = studio->listDocuments("users/" + w + "%_/");
    ASSERT_TRUE(docs.ok()) << docs.error.message;
    ASSERT_EQ(docs.value->size(), 1u);
    EXPECT_EQ(docs.value->front().path, mine);
    EXPECT_EQ(docs.value->front().body, json({{"attempts", 1}}));

    auto events = studio->countEvents();
    ASSERT_TRUE(events.ok()) << events.error.message;
    auto it = std::find_if(events.value->begin(), events.value->end(),
                           [&](const CloudEventCount& e) { return e.name == name; });
    ASSERT_NE(it, events.value->end());
    EXPECT_EQ(it->count, 3);
}

TEST_P(CloudStoreTest, PushMessagesReachTheirTokenOnce) {
    auto token = store->registerPush(alice.secret);
    ASSERT_TRUE(token.ok()) << token.error.message;
    EXPECT_EQ(*store->registerPush(alice.secret).value, *token.value)
        << "a second registration keeps the token";
    EXPECT_NE(*store->registerPush(bob.secret).value, *token.value);
    harness->queuePush(*token.value, "studio", "hello");
    auto bobs = store->takePushMessages(bob.secret);
    ASSERT_TRUE(bobs.ok());
    EXPECT_TRUE(bobs.value->empty());
    auto got = store->takePushMessages(alice.secret);
    ASSERT_TRUE(got.ok()) << got.error.message;
    ASSERT_EQ(got.value->size(), 1u);
    EXPECT_EQ((*got.value)[0].sender, "studio");
    EXPECT_EQ((*got.value)[0].body, "hello");
    EXPECT_TRUE(store->takePushMessages(alice.secret).value->empty());
}

// Through the asynchronous client, as the game calls it.
TEST_P(CloudStoreTest, TheAnonymousUserIsKeptAcrossLaunchesInTheDataFolder) {
    TempDir data;
    MainThread main;
    CloudClient::Config config{{}, data.path().string(), "install-1"};
    std::string first;
    {
        CloudClient launch(config, harness->open());
        auto user = main.await<CloudResult<CloudUser>>(
            [&](auto to, auto answer) { launch.signInAnonymously(to, answer); });
        ASSERT_TRUE(user.ok()) << user.error.message;
        first = user.value->userId;
        EXPECT_FALSE(user.value->reused);
        ASSERT_TRUE(launch.currentUser());
        EXPECT_EQ(launch.currentUser()->userId, first);
    }
    const auto kept = std::filesystem::status(data.path() / CloudClient::userFileName).permissions();
    EXPECT_EQ(kept & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << "the kept secret is readable by others";
    {
        CloudClient second(config, harness->open());
        auto user = main.await<CloudResult<CloudUser>>(
            [&](auto to, auto answer) { second.signInAnonymously(to, answer); });
        ASSERT_TRUE(user.ok()) << user.error.message;
        EXPECT_EQ(user.value->userId, first);
        EXPECT_TRUE(user.value->reused);
    }
    // A store that no longer knows the kept user gives a new one.
    harness->forgetUsers();
    CloudClient third(config, harness->open());
    auto user = main.await<CloudResult<CloudUser>>(
        [&](auto to, auto answer) { third.signInAnonymously(to, answer); });
    ASSERT_TRUE(user.ok()) << user.error.message;
    EXPECT_NE(user.value->userId, first);
}

TEST_P(CloudStoreTest, TheClientAnswersOnTheMainThreadInTheOrderOfTheCalls) {
    TempDir data;
    MainThread main;
    CloudClient client({{}, data.path().string(), "install-2"}, harness->open());
    const std::string doc = "users/" + uniqueWord("dev");
    std::vector<std::string> answered;
    const auto mainId = std::this_thread::get_id();
    bool offThread = false;
    auto note = [&](std::string what) {
        return [&, what](const CloudStatus& s) {
            offThread |= std::this_thread::get_id() != mainId;
            answered.push_back(what + (s.ok() ? "" : std::string(":") + toString(s.error.kind)));
        };
    };
    client.mergeWrite(main.poster(), doc, {{"a", 1}}, note("early"));
    client.signInAnonymously(main.poster(), {});
    client.mergeWrite(main.poster(), doc, {{"a", 2}}, note("merge"));
    client.update(main.poster(), doc + "/levels/level_9", {{"b", 1}}, note("update"));
    client.mergeWrite(main.poster(), "users/../x", {{"b", 1}}, note("dots"));
    ASSERT_TRUE(main.runUntil([&] { return answered.size() == 4; }));
    EXPECT_FALSE(offThread);
    EXPECT_THAT(answered, ::testing::ElementsAre("early:unauthenticated", "merge", "update:not found",
                                                 "dots:invalid path"));
    auto read = main.await<CloudResult<std::optional<json>>>(
        [&](auto to, auto answer) { client.read(to, doc, answer); });
    ASSERT_TRUE(read.ok());
    EXPECT_EQ((**read.value)["a"], 2);
}

TEST_P(CloudStoreTest, AnswersToAnOwnerThatHasGoneAreDropped) {
    TempDir data;
    auto queue = std::make_shared<Completions>();
    auto owner = std::make_unique<Trackable>();
    CloudClient client({{}, data.path().string(), "install-3"}, harness->open());
    bool ran = false;
    client.checkDependencies(queue->posterFor(*owner), [&](CloudStatus) { ran = true; });
    ASSERT_TRUE(client.flush());
    owner.reset();
    std::vector<Completions::Entry> entries;
    queue->takeAll(entries);
    for (auto& e : entries)
        if (!e.token.expired()) e.run();
    EXPECT_FALSE(ran);
}

TEST_P(CloudStoreTest, FaultSwitchesFailOrDelayTheirKindOfCallOnly) {
    TempDir data;
    MainThread main;
    CloudSettings settings;
    ASSERT_EQ(settings.faults.add("write"), "");
    ASSERT_EQ(settings.faults.add("read delay=0.2"), "");
    CloudClient client({settings, data.path().string(), "install-4"}, harness->open());
    auto user = main.await<CloudResult<CloudUser>>([&](auto to, auto a) { client.signInAnonymously(to, a); });
    ASSERT_TRUE(user.ok()) << "sign-in has no fault switched on";
    const std::string doc = "users/" + uniqueWord("dev");
    auto write = main.await<CloudStatus>([&](auto to, auto a) { client.mergeWrite(to, doc, {{"x", 1}}, a); });
    EXPECT_EQ(write.error.kind, CloudErrorKind::fault);
    auto read =
        main.await<CloudResult<std::optional<json>>>([&](auto to, auto a) { client.read(to, doc, a); });
    ASSERT_TRUE(read.ok()) << "a delayed read still answers";
    EXPECT_FALSE(read.value->has_value()) << "the failed write wrote";

    CloudSettings signinFault;
    ASSERT_EQ(signinFault.faults.add("signin"), "");
    CloudClient failing({signinFault, data.path().string(), "install-4"}, harness->open());
    auto none =
        main.await<CloudResult<CloudUser>>([&](auto to, auto a) { failing.signInAnonymously(to, a); });
    EXPECT_EQ(none.error.kind, CloudErrorKind::fault);
    EXPECT_FALSE(failing.currentUser());
}

TEST_P(CloudStoreTest, EventsAreDroppedWhileAnalyticsCollectionIsOff) {
    TempDir data;
    const std::string install = uniqueWord("install");
    CloudClient client({{}, data.path().string(), install}, harness->open());
    client.logEvent("Menu_1", "Menu", "");
    client.setAnalyticsCollectionEnabled(false);
    client.logEvent("Menu_1", "Menu", "");
    client.setAnalyticsCollectionEnabled(true);
    client.logEvent("Upgrade_1", "Upgrade", "");
    ASSERT_TRUE(client.flush());
    EXPECT_EQ(harness->count("events", "installation_id", install), 2);
    EXPECT_EQ(client.eventFailures(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudStoreTest, ::testing::Values(Backend::embedded, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

} // namespace
} // namespace zeph::test
