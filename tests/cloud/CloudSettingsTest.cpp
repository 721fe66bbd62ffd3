// Paths, the --cloud and --cloud-fault texts, and the backends that are not there.
#include "cloud/CloudHarness.h"

#include <filesystem>

namespace zeph::test {
namespace {

TEST(CloudPath, DocumentPathsAreCheckedSegmentBySegment) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"users/dev1", true},
        {"users/dev1/levels/level_12", true},
        {"users/" + std::string(128, 'a'), true},
        {"", false},
        {"users", false},
        {"users/dev1/levels", false},
        {"users//levels/level_1", false},
        {"users/dev1/", false},
        {"/users/dev1", false},
        {"users/..", false},
        {"users/../levels/level_1", false},
        {"users/.", false},
        {"users/" + std::string(129, 'a'), false},
        {std::string("users/a\nb"), false},
        {std::string("users/a\0b", 9), false},
    };
    for (const auto& c : cases) {
        auto p = CloudPath::document(c.text);
        EXPECT_EQ(p.ok(), c.ok) << "\"" << c.text << "\": " << p.error.message;
        if (c.ok) {
            EXPECT_EQ(p.value->text(), c.text);
        } else {
            EXPECT_EQ(p.error.kind, CloudErrorKind::invalidPath);
        }
    }
    // Segments given one by one cannot smuggle a "/".
    EXPECT_FALSE(CloudPath::document(std::vector<std::string>{"users", "a/b"}).ok());
    std::vector<std::string> deep;
    for (int i = 0; i < 18; ++i)
        deep.push_back("s" + std::to_string(i));
    EXPECT_FALSE(CloudPath::document(deep).ok());
}

TEST(CloudSettings, TheBackendTextIsEmbeddedUnavailableOrAPostgresAddress) {
    struct Case {
        const char* text;
        const char* error; // "" when taken
        CloudSettings::Backend backend;
    };
    using B = CloudSettings::Backend;
    const Case cases[] = {
        {"embedded", "", B::embedded},
        {"unavailable", "", B::unavailable},
        {"postgresql://game@db.example/zeph", "", B::postgres},
        {"postgres://localhost/zeph", "", B::postgres},
        {"postgresql://", "expected", B::embedded},
        {"sqlite", "expected", B::embedded},
        {"", "expected", B::embedded},
        {"Embedded", "expected", B::embedded},
    };
    for (const auto& c : cases) {
        CloudSettings s;
        const auto error = s.setBackend(c.text);
        EXPECT_EQ(error.empty(), std::string(c.error).empty()) << c.text << ": " << error;
        EXPECT_EQ(s.backend, c.backend) << c.text;
        if (c.backend == B::postgres) {
            EXPECT_EQ(s.url, c.text);
        }
    }
}

TEST(CloudSettings, FaultTextsAreParsedStrictly) {
    struct Case {
        const char* text;
        bool ok;
        bool fail;
        double delay;
    };
    const Case cases[] = {
        {"write", true, true, 0.0},
        {"read delay=2", true, false, 2.0},
        {"signin fail delay=0.5", true, true, 0.5},
        {"  read   delay=0 ", true, true, 0.0},
        {"", false, false, 0.0},
        {"save", false, false, 0.0},
        {"read delay=", false, false, 0.0},
        {"read delay=-1", false, false, 0.0},
        {"read delay=nan", false, false, 0.0},
        {"read delay=2s", false, false, 0.0},
        {"read delay=4000", false, false, 0.0},
        {"read delay=1 delay=2", false, false, 0.0},
        {"read fail fail", false, false, 0.0},
        {"read slow", false, false, 0.0},
    };
    for (const auto& c : cases) {
        CloudFaults f;
        const auto error = f.add(c.text);
        EXPECT_EQ(error.empty(), c.ok) << "\"" << c.text << "\": " << error;
        if (!c.ok) {
            EXPECT_FALSE(f.read.active() || f.write.active() || f.signin.active())
                << c.text << " left a fault";
            continue;
        }
        const CloudFault& got = std::string(c.text).find("write") != std::string::npos    ? f.write
                                : std::string(c.text).find("signin") != std::string::npos ? f.signin
                                                                                          : f.read;
        EXPECT_EQ(got.fail, c.fail) << c.text;
        EXPECT_DOUBLE_EQ(got.delaySeconds, c.delay) << c.text;
    }
    CloudFaults twice;
    EXPECT_EQ(twice.add("write"), "");
    EXPECT_NE(twice.add("write delay=1"), "") << "a second fault for one kind";
    EXPECT_EQ(twice.add("read"), "");
}

TEST(CloudUnavailable, EveryCallFailsAsUnavailableAndTheCallerGoesOn) {
    TempDir data;
    MainThread main;
    CloudSettings settings;
    ASSERT_EQ(settings.setBackend("unavailable"), "");
    CloudClient client({settings, data.path().string(), "install"});
    auto deps = main.await<CloudStatus>([&](auto to, auto a) { client.checkDependencies(to, a); });
    EXPECT_EQ(deps.error.kind, CloudErrorKind::unavailable);
    auto user = main.await<CloudResult<CloudUser>>([&](auto to, auto a) { client.signInAnonymously(to, a); });
    EXPECT_EQ(user.error.kind, CloudErrorKind::unavailable);
    auto write = main.await<CloudStatus>([&](auto to, auto a) {
        client.mergeWrite(to, "users/d", {{"x", 1}}, a);
    });
    EXPECT_EQ(write.error.kind, CloudErrorKind::unavailable);
    client.logEvent("Menu_1", "Menu", "");
    EXPECT_TRUE(client.flush());
    EXPECT_EQ(client.eventFailures(), 1u);
    EXPECT_FALSE(std::filesystem::exists(data.path() / CloudClient::userFileName));
}

TEST(CloudUnavailable, StoresThatCannotBeOpenedOrReachedSayWhy) {
    TempDir data;
    // The store's place is a folder: SQLite cannot open it.
    std::filesystem::create_directories(data.path() / EmbeddedCloud::fileName);
    EmbeddedCloud embedded((data.path() / EmbeddedCloud::fileName).string());
    EXPECT_FALSE(embedded.checkDependencies().ok());
    EXPECT_FALSE(embedded.createUser().ok());

    // Nothing listens on port 1.
    PostgresCloud postgres("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2");
    auto deps = postgres.checkDependencies();
    EXPECT_EQ(deps.error.kind, CloudErrorKind::unavailable) << deps.error.message;
    EXPECT_EQ(postgres.createUser().error.kind, CloudErrorKind::unavailable);
}

TEST(CloudPostgresText, ThePasswordIsLeftOutOfTheIdentity) {
    EXPECT_EQ(PostgresCloud::redacted("postgresql://game:s3cret@db.example:5433/zeph"),
              "postgresql://game@db.example:5433/zeph");
    EXPECT_EQ(PostgresCloud::redacted("host=db user=game password=s3cret dbname=zeph"),
              "postgresql://game@db/zeph");
    PostgresCloud backend("postgresql://game:s3cret@db.example/zeph");
    EXPECT_EQ(backend.identity().find("s3cret"), std::string::npos);
}

} // namespace
} // namespace zeph::test
