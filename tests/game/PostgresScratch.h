#pragma once
// A database of its own on the throwaway PostgreSQL server that pg_virtualenv starts (its PG* variables
// name it, and its owner), dropped at the end; with the logins a studio gives its game and its report.
// Without that server the tests that use it are skipped (ctest -R GamePostgres runs them).
#include <gtest/gtest.h>
#include <postgresql/libpq-fe.h>

#include <cstdlib>
#include <random>
#include <string>

namespace zeph::test {

inline bool postgresNamed() {
    return std::getenv("PGHOST") || std::getenv("PGPORT");
}

class PostgresScratch {
public:
    PostgresScratch() : name_("zr" + std::to_string(std::random_device{}() % 100000000)) {
        exec("", "CREATE DATABASE " + name_);
    }
    ~PostgresScratch() { exec("", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
    PostgresScratch(const PostgresScratch&) = delete;
    PostgresScratch& operator=(const PostgresScratch&) = delete;

    // The game's and the studio's logins, members of the roles the store's migration makes.
    void addLogins() {
        exec(name_,
             "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zeph_play') THEN "
             "CREATE ROLE zeph_play LOGIN PASSWORD 'play-pw' IN ROLE zephrallo_game; END IF; "
             "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zeph_studio') THEN "
             "CREATE ROLE zeph_studio LOGIN PASSWORD 'studio-pw' IN ROLE zephrallo_studio; END IF; END $$");
    }
    // The owner's connection (the server's superuser), as key=value text and as a URL.
    std::string owner() const { return "dbname=" + name_; }
    std::string ownerUrl() const { return "postgresql:///" + name_; }
    std::string gameUrl() const { return "postgresql:///" + name_ + "?user=zeph_play&password=play-pw"; }
    std::string studioUrl() const {
        return "postgresql:///" + name_ + "?user=zeph_studio&password=studio-pw";
    }

    // One value, as the owner ("" for none, "error: ..." when the query fails).
    std::string value(const std::string& sql) const {
        PGconn* c = PQconnectdb(owner().c_str());
        PGresult* r = PQexec(c, sql.c_str());
        std::string v = PQresultStatus(r) != PGRES_TUPLES_OK ? "error: " + std::string(PQerrorMessage(c))
                        : PQntuples(r) == 0 || PQgetisnull(r, 0, 0) ? ""
                                                                    : PQgetvalue(r, 0, 0);
        PQclear(r);
        PQfinish(c);
        return v;
    }
    std::string version() const { return value("SELECT max(version) FROM zeph_cloud.schema_version"); }

private:
    static void exec(const std::string& database, const std::string& sql) {
        PGconn* c = PQconnectdb(database.empty() ? "" : ("dbname=" + database).c_str());
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }
    std::string name_;
};

} // namespace zeph::test
