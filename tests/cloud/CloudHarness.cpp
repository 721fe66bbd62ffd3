#include "cloud/CloudHarness.h"

#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"

#include <postgresql/libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace zeph::test {

std::string uniqueWord(const std::string& prefix) {
    static std::atomic<int> n{0};
    static const std::string run = [] {
        std::random_device rd;
        return std::to_string(rd() % 1000000);
    }();
    return prefix + run + "x" + std::to_string(n++);
}

std::string postgresUnavailableReason() {
    if (!std::getenv("PGHOST") && !std::getenv("PGPORT"))
        return "no PostgreSQL server named (the PostgreSQL half runs under pg_virtualenv: ctest -R "
               "CloudPostgres)";
    return "";
}

namespace {

class EmbeddedHarness : public StoreHarness {
public:
    std::unique_ptr<CloudBackend> open() override { return std::make_unique<EmbeddedCloud>(file_); }
    std::unique_ptr<CloudBackend> studio() override { return std::make_unique<EmbeddedCloud>(file_); }
    long long count(const std::string& table, const std::string& column, const std::string& value) override {
        SqliteConnection db;
        EXPECT_TRUE(db.open(file_).ok());
        SqliteStatement s;
        // Table and column names come from the tests themselves.
        EXPECT_TRUE(s.prepare(db, "SELECT count(*) FROM " + table + " WHERE " + column + " = ?1").ok());
        s.bindText(1, value);
        EXPECT_TRUE(s.step().row());
        return s.columnInt(0);
    }
    void queuePush(const std::string& token, const std::string& sender, const std::string& body) override {
        EmbeddedCloud studio(file_);
        EXPECT_TRUE(studio.queuePushMessage(token, sender, body).ok());
    }
    void forgetUsers() override {
        SqliteConnection db;
        EXPECT_TRUE(db.open(file_).ok());
        EXPECT_TRUE(db.exec("DELETE FROM users").ok());
    }

private:
    TempDir dir_;
    std::string file_ = dir_ / EmbeddedCloud::fileName;
};

// One migrated store and one game login for the whole run; tests keep apart by their unique ids.
class PostgresHarness : public StoreHarness {
public:
    PostgresHarness() {
        admin_ = PQconnectdb("");
        if (PQstatus(admin_) != CONNECTION_OK) {
            ADD_FAILURE() << "no PostgreSQL connection: " << PQerrorMessage(admin_);
            return;
        }
        static bool migrated = false;
        if (!migrated) {
            PostgresCloud owner("");
            auto m = owner.migrate();
            EXPECT_TRUE(m.ok()) << m.error.message;
            // The game's login: a member of the game's role and nothing else.
            exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zeph_test_game') THEN "
                 "CREATE ROLE zeph_test_game LOGIN PASSWORD 'game-test' IN ROLE zephrallo_game; END IF; END "
                 "$$");
            // The studio's login, for the report's listings.
            exec(
                "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zeph_test_studio') THEN "
                "CREATE ROLE zeph_test_studio LOGIN PASSWORD 'studio-test' IN ROLE zephrallo_studio; END IF; "
                "END $$");
            migrated = true;
        }
    }
    ~PostgresHarness() override { PQfinish(admin_); }

    static std::string gameConninfo() { return "user=zeph_test_game password=game-test"; }

    std::unique_ptr<CloudBackend> open() override { return std::make_unique<PostgresCloud>(gameConninfo()); }
    std::unique_ptr<CloudBackend> studio() override {
        return std::make_unique<PostgresCloud>("user=zeph_test_studio password=studio-test");
    }
    long long count(const std::string& table, const std::string& column, const std::string& value) override {
        auto sql = "SELECT count(*) FROM zeph_cloud." + table + " WHERE " + column + " = $1";
        const char* params[] = {value.c_str()};
        PGresult* r = PQexecParams(admin_, sql.c_str(), 1, nullptr, params, nullptr, nullptr, 0);
        long long n = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            n = std::atoll(PQgetvalue(r, 0, 0));
        else
            ADD_FAILURE() << PQerrorMessage(admin_);
        PQclear(r);
        return n;
    }
    void queuePush(const std::string& token, const std::string& sender, const std::string& body) override {
        const char* params[] = {token.c_str(), sender.c_str(), body.c_str()};
        PGresult* r = PQexecParams(admin_, "SELECT zeph_cloud.queue_push_message($1, $2, $3)", 3, nullptr,
                                   params, nullptr, nullptr, 0);
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(admin_);
        PQclear(r);
    }
    void forgetUsers() override { exec("DELETE FROM zeph_cloud.users"); }

private:
    void exec(const char* sql) {
        PGresult* r = PQexec(admin_, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(admin_);
        PQclear(r);
    }
    PGconn* admin_ = nullptr;
};

} // namespace

std::unique_ptr<StoreHarness> makeHarness(Backend backend) {
    if (backend == Backend::embedded) return std::make_unique<EmbeddedHarness>();
    return std::make_unique<PostgresHarness>();
}

} // namespace zeph::test
