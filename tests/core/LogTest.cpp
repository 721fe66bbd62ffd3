/*
 * Checks that the log keeps only a set number of recent lines while its count of written lines
 * goes on past those dropped. That state is static and shared by all tests, so the fixture clears
 * it and sets a history of 3 before each test, then restores the default, which the last test
 * requires.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeph;

namespace {

// A capture of a few lines, put back to the default when the test ends.
class BoundedLog : public ::testing::Test {
protected:
    BoundedLog() {
        Log::setEcho(false);
        Log::clear();
        Log::setHistory(3);
    }
    ~BoundedLog() override {
        Log::setHistory(Log::defaultHistory);
        Log::clear();
    }

    static void write(int from, int to) {
        for (int i = from; i <= to; ++i)
            Log::info("line " + std::to_string(i));
    }
    static std::vector<std::string> kept() { return {Log::lines().begin(), Log::lines().end()}; }
};

TEST_F(BoundedLog, KeepsTheMostRecentLinesInOrder) {
    write(1, 2);
    EXPECT_EQ(kept(), (std::vector<std::string>{"line 1", "line 2"}));
    write(3, 1000);
    EXPECT_EQ(kept(), (std::vector<std::string>{"line 998", "line 999", "line 1000"}));
    EXPECT_EQ(Log::written(), 1000u);
    EXPECT_EQ(Log::firstKept(), 997u) << "line 998 is the 998th line, number 997";
}

TEST_F(BoundedLog, ContainsAndCountReadOnlyWhatIsKept) {
    Log::info("a wolf took alarm");
    write(1, 2);
    EXPECT_TRUE(Log::contains("wolf"));
    Log::info("a wolf fled");
    EXPECT_EQ(Log::count("wolf"), 1) << "the first wolf line left the capture";
    EXPECT_EQ(Log::count("line"), 2);
    write(3, 5);
    EXPECT_FALSE(Log::contains("wolf"));
}

TEST_F(BoundedLog, LoweringTheHistoryDropsTheOldestAtOnceAndClearStartsTheNumbersAgain) {
    write(1, 3);
    Log::setHistory(1);
    EXPECT_EQ(kept(), (std::vector<std::string>{"line 3"}));
    Log::setHistory(0); // no capture at all would leave tests nothing to read
    EXPECT_EQ(Log::history(), 1u);
    EXPECT_EQ(kept(), (std::vector<std::string>{"line 3"}));

    Log::clear();
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(Log::written(), 0u);
    EXPECT_EQ(Log::firstKept(), 0u);
    // Numbers start at 0, so after a clear the first line is number 0 while written() is already
    // 1.
    write(1, 1);
    EXPECT_EQ(Log::firstKept(), 0u);
    EXPECT_EQ(Log::written(), 1u);
}

TEST(Log, TheDefaultHistoryHoldsALongRunAndNoMore) {
    Log::setEcho(false);
    Log::clear();
    ASSERT_EQ(Log::history(), Log::defaultHistory);
    // Three times what fits, so two thirds of the lines must be dropped and still be counted.
    for (std::size_t i = 0; i < 3 * Log::defaultHistory; ++i)
        Log::info("a frame of play");
    EXPECT_EQ(Log::lines().size(), Log::defaultHistory);
    EXPECT_EQ(Log::written(), 3 * Log::defaultHistory);
    Log::clear();
}

} // namespace
