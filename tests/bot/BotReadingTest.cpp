// What the bot takes from a level's description: the kinds it is told to leave alone.
#include "app/bot/Bot.h"

#include <gtest/gtest.h>

namespace zeph::test {
namespace {

struct SpareCase {
    const char* description;
    const char* kind;
    bool spared;
};

class BotSpares : public ::testing::TestWithParam<SpareCase> {};

TEST_P(BotSpares, OnlyWhatTheDescriptionSaysToLeave) {
    const SpareCase& c = GetParam();
    EXPECT_EQ(Bot::names(Bot::sparedWords(c.description), c.kind), c.spared)
        << c.kind << " in \"" << c.description << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotSpares,
    ::testing::Values(
        // A plural in a sentence that says to leave them: spared; the kinds to hunt are not.
        SpareCase{
            "Boars cross the snowfield behind the herd; leave them be. Hunt the three deer and the moose.",
            "Wild boar", true},
        SpareCase{
            "Boars cross the snowfield behind the herd; leave them be. Hunt the three deer and the moose.",
            "Whitetail deer", false},
        // "wolf" and "wolves", and the other ways of saying it.
        SpareCase{"Spare the wolves tonight.", "Grey wolf", true},
        SpareCase{"Do not shoot the bear!", "Brown bear", true},
        // Named, but not to be left: hunted.
        SpareCase{"Wolves keep coming for you from the hills: shoot them before they bite.", "Grey wolf",
                  false},
        SpareCase{"Do not let them reach the far edge of the forest.", "Wild boar", false},
        SpareCase{"", "Shiras moose", false}));

} // namespace
} // namespace zeph::test
