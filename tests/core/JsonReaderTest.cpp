// The checked JSON record reader: strict for the designers' data, tolerant for served documents. A record
// read the way a served configuration section is: absent fields keep a fresh record's values, a wrong type
// or a number out of range is reported and keeps the field as it was, and every error names its entry.
#include "platform/core/JsonFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace zeph::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Mode = JsonReader::Mode;

// The nested record. Read as a list entry, it shows that an error path carries the index at each
// level, as in spots[1].levels[1].
struct Spot {
    std::string name;
    std::vector<int> levels; // each 1 or more
};

// The initial values matter: they are what an absent or refused field must still hold afterwards.
// `id` has one although it is required, so that a refused id can be seen to leave it alone.
struct Settings {
    std::string id = "built-in";
    int delay = 5;      // 0 or more
    float speed = 1.5f; // more than 0
    bool active = true;
    unsigned seed = 7;
    double version = 1.0;
    std::vector<Spot> spots;
    std::optional<int> limit;
};

// Runs for each entry of `spots`, with the entry's own path, so a missing name in the second one
// is reported as spots[1].name.
bool readJson(JsonReader& r, const Json& j, const std::string& path, Spot& out) {
    JsonFields f(r, j, path);
    // Leaving here holds a value that is no object to one error: an entry 3 gives "expected an
    // object, found number" and no missing name besides.
    if (!f.ok()) return false;
    f.required("name", out.name);
    f.optional("levels", out.levels, JsonBound::atLeast(1));
    // Has to come after the last field is asked for: in strict mode done() reports the names
    // nobody asked for, so a known field read later would count as unknown.
    return f.done();
}

// Errors follow the order of these calls, not that of the document: a missing `id` comes before a
// bad `delay`, even when `delay` is the first field in the text.
bool readJson(JsonReader& r, const Json& j, const std::string& path, Settings& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    f.required("id", out.id);
    f.optional("delay", out.delay, JsonBound::atLeast(0));
    f.optional("speed", out.speed, JsonBound::above(0));
    f.optional("active", out.active);
    f.optional("seed", out.seed);
    f.optional("version", out.version);
    f.optional("spots", out.spots);
    f.optional("limit", out.limit);
    return f.done();
}

// The settings are kept even when `ok` is false, so a test can look at what a failed read left
// behind.
struct Read {
    Settings settings;
    std::vector<std::string> errors;
    bool ok = false;
};

// Reads into a fresh record from an empty path, so error paths start at the field name. The reader
// appends to `result.errors`, which therefore has to exist before the reader does.
Read read(Mode mode, const std::string& text, const std::string& source = {}) {
    Read result;
    JsonReader reader(mode, result.errors, source);
    result.ok = readJson(reader, Json::parse(text), "", result.settings);
    return result;
}

// Tolerant mode expects `errors` alone; strict mode expects `errors` followed by `unknown`. A case
// with only unknown fields thus reads cleanly in one mode and fails in the other.
struct Case {
    const char* what;
    const char* document;
    std::vector<std::string> errors;  // in either mode
    std::vector<std::string> unknown; // strict mode only, after the others: the fields nobody asked for
};

// Some numbers pass the field's bound and fail on its type. 5000000000 is 0 or more, as `delay`
// asks, but does not fit a 32-bit int, hence "out of range". 1e39 is more than 0, as `speed` asks,
// but lies above the largest float, about 3.4e38, hence "not a finite number". `seed` has no bound
// at all, so -1 is answered with the range of an unsigned.
const Case cases[] = {
    {"a complete record",
     R"({"id": "a", "delay": 0, "speed": 2, "spots": [{"name": "x", "levels": [1, 2]}]})",
     {},
     {}},
    {"only the required field", R"({"id": "a"})", {}, {}},
    {"an unknown field", R"({"id": "a", "dealy": 3})", {}, {"dealy: unknown field"}},
    {"an unknown field in a list entry",
     R"({"id": "a", "spots": [{"name": "x"}, {"name": "y", "colour": "red"}]})",
     {},
     {"spots[1].colour: unknown field"}},
    {"a required field missing", R"({"delay": 3})", {"id: missing"}, {}},
    {"a required field missing in a list entry",
     R"({"id": "a", "spots": [{"name": "x"}, {"levels": [1]}]})",
     {"spots[1].name: missing"},
     {}},
    {"a text where a number belongs",
     R"({"id": "a", "delay": "5"})",
     {"delay: expected a whole number, found string"},
     {}},
    {"a fraction where a whole number belongs",
     R"({"id": "a", "delay": 2.5})",
     {"delay: expected a whole number, found number"},
     {}},
    {"a number where a flag belongs",
     R"({"id": "a", "active": 1})",
     {"active: expected true or false, found number"},
     {}},
    {"null where a text belongs", R"({"id": null})", {"id: expected a text, found null"}, {}},
    {"an object where a list belongs",
     R"({"id": "a", "spots": {"name": "x"}})",
     {"spots: expected a list, found object"},
     {}},
    {"a list entry that is no object",
     R"({"id": "a", "spots": [{"name": "x"}, 3]})",
     {"spots[1]: expected an object, found number"},
     {}},
    {"a wrong type deep in nested lists",
     R"({"id": "a", "spots": [{"name": "x", "levels": [1, 2]}, {"name": "y", "levels": [3, "four"]}]})",
     {"spots[1].levels[1]: expected a whole number, found string"},
     {}},
    {"a number below its range", R"({"id": "a", "delay": -1})", {"delay: must be 0 or more"}, {}},
    {"a number on an open bound", R"({"id": "a", "speed": 0})", {"speed: must be more than 0"}, {}},
    {"a number out of range in a nested list",
     R"({"id": "a", "spots": [{"name": "x", "levels": [2, 0, 1]}]})",
     {"spots[0].levels[1]: must be 1 or more"},
     {}},
    {"a whole number too large", R"({"id": "a", "delay": 5000000000})", {"delay: out of range"}, {}},
    {"a negative seed",
     R"({"id": "a", "seed": -1})",
     {"seed: must be a whole number from 0 to 4294967295"},
     {}},
    {"a number too large for a float", R"({"id": "a", "speed": 1e39})", {"speed: not a finite number"}, {}},
    {"a document that is no object", R"([1, 2])", {"expected an object, found array"}, {}},
    {"several faults at once",
     R"({"delay": "x", "extra": 1, "spots": [{"name": 5}]})",
     {"id: missing", "delay: expected a whole number, found string",
      "spots[0].name: expected a text, found number"},
     {"extra: unknown field"}},
};

TEST(JsonReader, EachModeReportsItsFaultsNamingTheEntry) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Mode mode : {Mode::strict, Mode::tolerant}) {
            SCOPED_TRACE(mode == Mode::strict ? "strict" : "tolerant");
            // A copy, since the table is const and the strict list grows. The unknown fields go at
            // the end because done() reports them once the fields themselves have been read.
            auto expected = c.errors;
            if (mode == Mode::strict) expected.insert(expected.end(), c.unknown.begin(), c.unknown.end());
            Read r = read(mode, c.document);
            EXPECT_EQ(r.errors, expected);
            // A record reader built on done() says whether it read cleanly.
            EXPECT_EQ(r.ok, expected.empty());
        }
    }
}

TEST(JsonReader, AbsentFieldsKeepAFreshRecordsValuesAndGivenOnesAreRead) {
    // `servedOnly` is a field the record reader never asks for; tolerant mode passes over it
    // without an error.
    Read fresh = read(Mode::tolerant, R"({"id": "served", "servedOnly": {"anything": [1]}})");
    ASSERT_THAT(fresh.errors, IsEmpty());
    EXPECT_EQ(fresh.settings.id, "served");
    EXPECT_EQ(fresh.settings.delay, 5);
    EXPECT_FLOAT_EQ(fresh.settings.speed, 1.5f);
    EXPECT_TRUE(fresh.settings.active);
    EXPECT_FALSE(fresh.settings.limit) << "an optional value is set only when given";

    // The values checked below all differ from the initial ones, such as 0 against 5 for `delay`
    // and false against true for `active`, so a field that was never read cannot pass by its
    // default.
    Read given = read(Mode::tolerant, R"({"id": "b", "delay": 0, "speed": 0.25, "active": false, "seed": 9,
                                         "version": 2.75, "limit": 3, "spots": [{"name": "x", "levels": [4]}]})");
    ASSERT_THAT(given.errors, IsEmpty());
    EXPECT_EQ(given.settings.delay, 0);
    EXPECT_FLOAT_EQ(given.settings.speed, 0.25f);
    EXPECT_FALSE(given.settings.active);
    EXPECT_EQ(given.settings.seed, 9u);
    EXPECT_DOUBLE_EQ(given.settings.version, 2.75);
    EXPECT_EQ(given.settings.limit, 3);
    ASSERT_EQ(given.settings.spots.size(), 1u);
    EXPECT_EQ(given.settings.spots[0].name, "x");
    EXPECT_THAT(given.settings.spots[0].levels, ElementsAre(4));
}

TEST(JsonReader, ARefusedValueKeepsTheFieldAsItWasWhileTheOthersAreRead) {
    Read r = read(Mode::tolerant, R"({"id": 7, "delay": -3, "speed": "fast", "active": false, "limit": "none",
                                     "spots": [{"name": "x"}, "y", {"name": "z"}]})");
    // One error each for `id`, `delay`, `speed`, `limit` and spots[1]; `active` and the other two
    // spots are good.
    EXPECT_EQ(r.errors.size(), 5u);
    EXPECT_EQ(r.settings.id, "built-in");
    EXPECT_EQ(r.settings.delay, 5) << "a number out of its range is not taken";
    EXPECT_FLOAT_EQ(r.settings.speed, 1.5f);
    EXPECT_FALSE(r.settings.limit);
    EXPECT_FALSE(r.settings.active) << "a good field beside bad ones is still read";
    // A list keeps every entry, in place, so later checks can name each by its index.
    ASSERT_EQ(r.settings.spots.size(), 3u);
    // The refused "y" leaves a fresh Spot with an empty name in its place. Were it dropped, "z"
    // would move to index 1 and later messages would name the wrong entry.
    EXPECT_EQ(r.settings.spots[1].name, "");
    EXPECT_EQ(r.settings.spots[2].name, "z");
}

TEST(JsonReader, ErrorLinesNameTheSourceAndSectionBeforeThePath) {
    // Starts with a line in it to show that a reader adds to the list it is given and does not
    // empty it.
    std::vector<std::string> errors = {"an earlier line"};
    JsonReader reader(Mode::strict, errors, "levels/level03.json");
    Settings s;
    Json doc = Json::parse(R"({"id": "a", "delay": true})");
    readJson(reader, doc, "", s);
    // The section stays in force for whatever is reported next, both by a record read and by a
    // direct error() call.
    reader.setSection("level 3");
    readJson(reader, Json::parse(R"({"id": "a", "extra": 0})"), "", s);
    // With an empty path the message follows straight after the section, with no empty part
    // between them.
    reader.error("", "no wave");
    EXPECT_THAT(errors, ElementsAre("an earlier line",
                                    "levels/level03.json: delay: expected a whole number, found "
                                    "boolean",
                                    "levels/level03.json: level 3: extra: unknown field",
                                    "levels/level03.json: level 3: no wave"));
    // The count takes in the whole list: the earlier line and the three reported here make 4. A
    // caller who wants only the new errors has to compare the count before and after.
    EXPECT_EQ(reader.errorCount(), 4u);

    std::vector<std::string> bare;
    JsonReader plain(Mode::tolerant, bare);
    // Without a source the line begins with the path, and the starting path "data" is joined to
    // the field by a dot.
    readJson(plain, Json::parse(R"({"id": "a", "spots": [{"name": "x", "levels": [0]}]})"), "data", s);
    EXPECT_THAT(bare, ElementsAre("data.spots[0].levels[0]: must be 1 or more"));
}

TEST(JsonReader, BoundsSayTheirRuleWithTheLimitAsWritten) {
    // Limits print in their shortest form: 50 without decimals, 0.25 with them. atMost() adds an
    // upper end to a bound and keeps the lower one, so above(0).atMost(0.25) still leaves out 0
    // itself.
    const std::pair<JsonBound, const char*> bounds[] = {
        {JsonBound::atLeast(0), "must be 0 or more"},
        {JsonBound::above(0), "must be more than 0"},
        {JsonBound::atLeast(-2), "must be -2 or more"},
        {JsonBound::above(0.5), "must be more than 0.5"},
        {JsonBound::between(1, 50), "must be from 1 to 50"},
        {JsonBound::above(0).atMost(0.25), "must be more than 0 and at most 0.25"},
        {JsonBound{}.atMost(3600), "must be at most 3600"},
    };
    for (const auto& [bound, rule] : bounds)
        EXPECT_EQ(bound.rule(), rule);
    EXPECT_TRUE(JsonBound::atLeast(0).allows(0.0));
    EXPECT_FALSE(JsonBound::above(0).allows(0.0));
    // A bound with neither end set lets any ordinary number through.
    EXPECT_TRUE(JsonBound{}.allows(-1e9));
    // Both ends of a range are in it.
    EXPECT_TRUE(JsonBound::between(1, 50).allows(1.0));
    EXPECT_TRUE(JsonBound::between(1, 50).allows(50.0));
    EXPECT_FALSE(JsonBound::between(1, 50).allows(50.5));
    EXPECT_FALSE(JsonBound::above(0).atMost(1).allows(0.0));
    // Comparisons with NaN are false, so a check written as "refuse if greater than 1" would let
    // it pass; the bound has to refuse it all the same.
    EXPECT_FALSE(JsonBound{}.atMost(1).allows(std::nan("")));
}

TEST(JsonReader, AnErrorStaysOneLineWhateverTheDocumentHolds) {
    std::vector<std::string> errors;
    JsonReader r(Mode::strict, errors, "levels/a.json");
    // The raw string leaves the escapes to the JSON parser, so the keys hold a real line break,
    // tab and bell. Each has to come out as a backslash, an x and two hex digits, or the line
    // break would split the error in two.
    const Json doc = Json::parse(R"({"a\nb": 1, "tab\there": 2, "bell\u0007": 3})");
    JsonFields f(r, doc, "");
    // No field was asked for, so all three keys are unknown. They are reported in sorted order, a,
    // bell, tab, not as the document lists them.
    f.done();
    EXPECT_THAT(errors, ElementsAre("levels/a.json: a\\x0ab: unknown field",
                                    "levels/a.json: bell\\x07: unknown field",
                                    "levels/a.json: tab\\x09here: unknown field"));
}

TEST(JsonReader, ANumberFarOutsideItsRangeSaysTheRangeNotTheType) {
    // 2^31 does not fit an int and 1e39 no float; the designer needs the range, not the type's limits.
    const std::pair<const char*, const char*> cases[] = {
        {"2147483648", "n: must be from 0 to 2000"},          {"1e39", "n: must be from 0 to 2000"},
        {"-5000000000", "n: must be from 0 to 2000"},         {"2000.5", "n: must be from 0 to 2000"},
        {"12.5", "n: expected a whole number, found number"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        std::vector<std::string> errors;
        JsonReader r(Mode::strict, errors);
        // Not zero, so that a refused read which cleared the value would show up below.
        int n = 7;
        EXPECT_FALSE(readJson(r, Json::parse(text), "n", n, JsonBound::between(0, 2000)));
        EXPECT_THAT(errors, ElementsAre(error));
        EXPECT_EQ(n, 7);
    }
    std::vector<std::string> errors;
    JsonReader r(Mode::strict, errors);
    float f = 0.0f;
    // The same 1e39 is "not a finite number" for `speed` in the table above, whose bound has no
    // upper end. Here the limit of 20 already refuses it, so the rule is what gets reported.
    EXPECT_FALSE(readJson(r, Json::parse("1e39"), "f", f, JsonBound::above(0).atMost(20)));
    EXPECT_THAT(errors, ElementsAre("f: must be more than 0 and at most 20"));
}

} // namespace
} // namespace zeph::test
