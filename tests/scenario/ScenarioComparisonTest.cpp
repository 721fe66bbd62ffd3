/*
 * Checks how a scenario's expectations are judged: an operator is parsed from its text and applied
 * to an actual and an expected value, both given as text. Equality and order compare numbers when
 * both sides read as numbers, and text otherwise, while ~ and !~ look for the expected text inside
 * the actual one. The tables feed one parameterized test, and the plain tests after them cover
 * operator names and the reading and writing of numbers.
 */
#include "app/ScenarioComparison.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph {
namespace {

struct Case {
    const char* actual;
    const char* op;
    const char* expected;
    bool holds;
};

// Empty, as it only ties the four tables below to the one test body.
class ComparisonCases : public ::testing::TestWithParam<Case> {};

TEST_P(ComparisonCases, HoldOrNot) {
    const Case& c = GetParam();
    auto op = ScenarioComparison::parseOp(c.op);
    // Stops the row here, since the next line reads the parsed operator.
    ASSERT_TRUE(op) << c.op;
    EXPECT_EQ(ScenarioComparison::holds(c.actual, *op, c.expected), c.holds)
        << '"' << c.actual << "\" " << c.op << " \"" << c.expected << '"';
}

// Spelling does not matter between numbers: "05", "5.0" and "+5" all equal 5. Nothing is rounded
// before comparing, so 59.9999 is not >= 60.
INSTANTIATE_TEST_SUITE_P(Numbers, ComparisonCases,
                         ::testing::Values(Case{"5", "==", "5", true}, Case{"5", "==", "5.0", true},
                                           Case{"5", "==", "05", true}, Case{"1e3", "==", "1000", true},
                                           Case{"+5", "==", "5", true}, Case{"5", "!=", "5.0", false},
                                           // As text "10" sorts before "9"; as numbers it does not.
                                           Case{"10", "<", "9", false}, Case{"10", ">", "9", true},
                                           Case{"-0.5", ">", "-1", true}, Case{"60", ">=", "60", true},
                                           Case{"60", "<=", "60", true}, Case{"59.9999", ">=", "60", false},
                                           Case{"0.1", "<", "0.2", true}));

// An empty text is not a number, so it differs from "0". "9" against "10 m" compares as text,
// where "9" sorts after "1", so < does not hold.
INSTANTIATE_TEST_SUITE_P(Texts, ComparisonCases,
                         ::testing::Values(Case{"TestLevel", "==", "TestLevel", true},
                                           Case{"TestLevel", "==", "testlevel", false},
                                           Case{"TestLevel", "!=", "MainMenu", true},
                                           Case{"abc", "<", "abd", true}, Case{"abd", "<=", "abc", false},
                                           // One side not a number: both compare as text.
                                           Case{"5 m", "==", "5", false}, Case{"", "==", "0", false},
                                           Case{"", "==", "", true}, Case{"9", "<", "10 m", false},
                                           Case{"true", "==", "true", true},
                                           Case{"false", "==", "true", false}));

// The empty text is found in every text, so ~ with nothing expected holds.
INSTANTIATE_TEST_SUITE_P(Contains, ComparisonCases,
                         ::testing::Values(Case{"Level Complete", "~", "Complete", true},
                                           Case{"Level Complete", "~", "Fail", false},
                                           Case{"a\nnavmesh baked in 3 ms\nb", "~", "navmesh baked", true},
                                           // Contains is about the text, also for numbers.
                                           Case{"125", "~", "12", true}, Case{"125", "~", "125.0", false},
                                           Case{"anything", "~", "", true}, Case{"", "~", "x", false}));

// The exact opposite of ~: "125" does not contain "125.0", so !~ holds although the numbers are
// equal.
INSTANTIATE_TEST_SUITE_P(DoesNotContain, ComparisonCases,
                         ::testing::Values(Case{"Level Complete", "!~", "Fail", true},
                                           Case{"Level Complete", "!~", "Complete", false},
                                           Case{"No Coins\nLevel Locked.", "!~", "Level Locked.", false},
                                           Case{"125", "!~", "125.0", true}, Case{"", "!~", "x", true},
                                           Case{"anything", "!~", "", false}));

TEST(ScenarioComparison, KnowsExactlyTheEightOperators) {
    // Each operator must come back from name with the spelling it was parsed from.
    for (const char* op : {"==", "!=", "<", "<=", ">", ">=", "~", "!~"}) {
        auto parsed = ScenarioComparison::parseOp(op);
        ASSERT_TRUE(parsed) << op;
        EXPECT_EQ(ScenarioComparison::name(*parsed), op);
    }
    // Near misses: the whole text must match, so a lone "=" or "!" is not taken as the start of a
    // longer operator.
    for (const char* op : {"=", "=>", "<>", "~=", "~!", "!", "contains", ""})
        EXPECT_FALSE(ScenarioComparison::parseOp(op)) << op;
}

TEST(ScenarioComparison, ReadsOnlyWholeFiniteNumbers) {
    EXPECT_EQ(ScenarioComparison::number("12"), 12.0);
    EXPECT_EQ(ScenarioComparison::number("-0.25"), -0.25);
    EXPECT_EQ(ScenarioComparison::number("+3"), 3.0);
    // The C library's strtod would take several of these, such as a leading space, hexadecimal,
    // nan and inf, so the reader must be stricter. "1e999" is well formed but too large for a
    // double.
    for (const char* text :
         {"", " 12", "12 ", "12m", "0x10", "nan", "inf", "-inf", "+", "+-3", "1e999", "--1"})
        EXPECT_FALSE(ScenarioComparison::number(text)) << '"' << text << '"';
}

TEST(ScenarioComparison, FormatsNumbersAsAScriptWritesThem) {
    EXPECT_EQ(ScenarioComparison::format(60.0), "60");
    EXPECT_EQ(ScenarioComparison::format(-3.0), "-3");
    // Minus zero loses its sign, so a read-out never shows "-0".
    EXPECT_EQ(ScenarioComparison::format(-0.0), "0");
    EXPECT_EQ(ScenarioComparison::format(0.5), "0.5");
    // Six significant digits are kept, and zeros at the end are dropped, as 60.0 gives "60".
    EXPECT_EQ(ScenarioComparison::format(1.0 / 3.0), "0.333333");
    // A float read-out carries its rounding noise no further than the sixth digit.
    EXPECT_EQ(ScenarioComparison::format(static_cast<float>(39.99999f)), "40");
    EXPECT_EQ(ScenarioComparison::format(1e20), "1e+20");
}

} // namespace
} // namespace zeph
