// Load on a cloud backend: simulated players, each with its own connection, writing level starts and
// completions as fast as the store takes them for a while; then every level document is read back to check
// that no write was lost or counted twice.
//
//   bench_cloud --backend embedded [--data-dir DIR] [--players 200] [--seconds 60]
//   bench_cloud --backend postgres [--url postgresql://...]   (default: libpq's PG* environment; the store is
//                                                             migrated first, so connect as its owner)
//
// Prints writes per second, the latency percentiles of one write, and the check's outcome (exit 1 when a
// write is missing or doubled).
#include "platform/cloud/EmbeddedCloud.h"
#include "platform/cloud/PostgresCloud.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace zeph;
using Clock = std::chrono::steady_clock;

// Writes cycle over this many levels, and the check at the end reads the same range back, so both
// loops must use this one value.
constexpr int levelsPerPlayer = 20;

// During the load each element is touched only by the thread of its own player; main reads the
// results after the join, so no field needs a lock.
struct Player {
    CloudUser user;
    std::string device;
    // Keyed by level number from 1. These are the expected values the stored counters are compared
    // with, so only writes reported as successful may be added.
    std::map<int, long long> starts, completions; // successful writes per level
    std::vector<double> latencies;                // milliseconds
    long long failures = 0;
    std::string firstFailure;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"load on a cloud backend: players writing level starts and completions"};
    std::string backend = "embedded", url, dataDir;
    int players = 200;
    double seconds = 60.0;
    app.add_option("--backend", backend, "embedded or postgres")
        ->check(CLI::IsMember({"embedded", "postgres"}));
    app.add_option("--url", url, "PostgreSQL connection (default: the PG* environment)");
    app.add_option("--data-dir", dataDir, "folder for the embedded store (default: a fresh temporary one)");
    app.add_option("--players", players, "simulated players")
        ->check(CLI::Range(1, 2000))
        ->capture_default_str();
    app.add_option("--seconds", seconds, "how long they write")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // One factory hides the choice of store, so everything after the set-up is the same for both
    // backends.
    std::function<std::unique_ptr<CloudBackend>()> open;
    // Stays empty when the user names a folder, so that the clean-up at the end deletes only a
    // folder created here.
    std::filesystem::path made;
    if (backend == "embedded") {
        if (dataDir.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "zephrallo-bench-XXXXXX").string();
            // mkdtemp overwrites the X's in place, so pattern holds the real folder name
            // afterwards. Exit code 2 marks a failed set-up, apart from the 1 of a failed check.
            if (!mkdtemp(pattern.data())) return 2;
            dataDir = made = pattern;
        }
        const std::string file = (std::filesystem::path(dataDir) / EmbeddedCloud::fileName).string();
        // The path is captured by value because the lambda outlives this block. Every connection
        // opens the same file, so the players compete for one store.
        open = [file] { return std::make_unique<EmbeddedCloud>(file); };
    } else {
        PostgresCloud owner(url);
        if (auto m = owner.migrate(); !m.ok()) {
            std::fprintf(stderr, "migration: %s\n", m.error.message.c_str());
            return 2;
        }
        open = [url] { return std::make_unique<PostgresCloud>(url); };
    }

    // Players sign up and make their profile before the clock starts.
    std::random_device rd;
    // A random prefix makes it unlikely that a store kept from an earlier run already holds these
    // documents, whose old counts would upset the check.
    const std::string run = "bench" + std::to_string(rd() % 1000000);
    std::vector<Player> all(static_cast<std::size_t>(players));
    std::vector<std::unique_ptr<CloudBackend>> connections;
    for (int i = 0; i < players; ++i) {
        auto c = open();
        auto user = c->createUser();
        if (!user.ok()) {
            std::fprintf(stderr, "player %d: %s\n", i, user.error.message.c_str());
            return 2;
        }
        auto& p = all[static_cast<std::size_t>(i)];
        p.user = *user.value;
        p.device = run + "-p" + std::to_string(i);
        auto profile = c->mergeWrite(p.user.secret, *CloudPath::document("users/" + p.device).value,
                                     {{"userId", p.user.userId}, {"totalCoins", 0}});
        if (!profile.ok()) {
            std::fprintf(stderr, "profile %d: %s\n", i, profile.error.message.c_str());
            return 2;
        }
        // Any failure above ends the program, so connections[i] always belongs to all[i].
        connections.push_back(std::move(c));
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const auto started = Clock::now();
    for (int i = 0; i < players; ++i)
        threads.emplace_back([&, i] {
            // Neither vector is resized while the threads run, so these references stay valid.
            auto& p = all[static_cast<std::size_t>(i)];
            auto& c = *connections[static_cast<std::size_t>(i)];
            // Failed writes are timed too, so the latency figures cover them. Only the first error
            // message is kept per player.
            auto timed = [&](auto write) {
                auto t0 = Clock::now();
                auto r = write();
                p.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!r.ok() && p.failures++ == 0) p.firstFailure = r.error.message;
                return r.ok();
            };
            for (int n = 0; !stop.load(std::memory_order_relaxed); ++n) {
                // n = 0 gives level 1, n = 19 level 20 and n = 20 level 1 again, so later rounds
                // increment documents that already exist.
                const int level = n % levelsPerPlayer + 1;
                const auto path =
                    *CloudPath::document("users/" + p.device + "/levels/level_" + std::to_string(level))
                         .value;
                // The increment makes the stored count comparable with the local one: a lost write
                // leaves it lower, a doubled one higher.
                if (timed([&] {
                        return c.mergeWrite(p.user.secret, path,
                                            {{"started", true},
                                             {"completed", false},
                                             {"failed", false},
                                             {"attempts", FieldValue::increment(1)},
                                             {"lastStartTime", FieldValue::serverTimestamp()},
                                             {"startedWithGun", 1 + n % 3}});
                    }))
                    ++p.starts[level];
                // Checked again between the two writes, so a level may end with one start more
                // than completions. The check allows for this because it compares the two counts
                // separately.
                if (stop.load(std::memory_order_relaxed)) break;
                // Sent whether or not the start before it succeeded; each tally follows the result
                // of its own write.
                if (timed([&] {
                        return c.update(p.user.secret, path,
                                        {{"completed", true},
                                         {"duration", 12.5},
                                         {"completions", FieldValue::increment(1)},
                                         {"lastCompletedTime", FieldValue::serverTimestamp()}});
                    }))
                    ++p.completions[level];
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads)
        t.join();
    // Taken after the join, so it includes writes still under way when stop was set. These are
    // counted as well, and dividing by the requested seconds would overstate the rate.
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    // The check: every level document, with as many attempts and completions as writes succeeded.
    long long ok = 0, failed = 0, documents = 0, expectedDocuments = 0, wrong = 0, missing = 0;
    std::vector<double> latencies;
    std::string firstFailure;
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto& p = all[i];
        failed += p.failures;
        if (firstFailure.empty()) firstFailure = p.firstFailure;
        latencies.insert(latencies.end(), p.latencies.begin(), p.latencies.end());
        for (int level = 1; level <= levelsPerPlayer; ++level) {
            // operator[] yields 0 for a level this player never reached.
            const long long starts = p.starts[level], completions = p.completions[level];
            ok += starts + completions;
            if (starts > 0) ++expectedDocuments;
            auto doc = connections[i]->read(
                p.user.secret,
                *CloudPath::document("users/" + p.device + "/levels/level_" + std::to_string(level)).value);
            // A read that fails counts as missing even when no start succeeded, since nothing can
            // be confirmed without it.
            if (!doc.ok()) {
                ++missing;
                continue;
            }
            // The read worked but found no document, which is a loss only if a start was reported
            // as successful.
            if (!*doc.value) {
                if (starts > 0) ++missing;
                continue;
            }
            ++documents;
            const auto& d = **doc.value;
            // A start writes no completions field, so a level started but never completed relies
            // on the default of 0 to match.
            if (d.value("attempts", 0LL) != starts || d.value("completions", 0LL) != completions) ++wrong;
        }
    }
    std::printf("backend %s, %d players, %.1f s\n", backend.c_str(), players, elapsed);
    std::printf("writes: %lld ok, %lld failed%s%s\n", ok, failed, failed ? " (first: " : "",
                failed ? (firstFailure + ")").c_str() : "");
    std::printf("writes per second: %.0f\n", static_cast<double>(ok) / elapsed);
    std::printf("latency of one write: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("level documents: %lld found, %lld expected, %lld missing, %lld with a count that is off\n",
                documents, expectedDocuments, missing, wrong);
    // Connections are closed before the folder holding their store is removed.
    connections.clear();
    if (!made.empty()) std::filesystem::remove_all(made);
    // Comparing the document totals also catches a document that exists although no start for it
    // succeeded. Failed writes are printed but don't by themselves fail the run.
    const bool sound = missing == 0 && wrong == 0 && documents == expectedDocuments;
    std::printf("%s\n", sound ? "no write lost or doubled" : "WRITES LOST OR DOUBLED");
    return sound ? 0 : 1;
}
