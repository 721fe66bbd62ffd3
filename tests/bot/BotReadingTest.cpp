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

// Told to leave the kind that keeps crossing, the bot spares the ones it saw running across, and the
// ones not yet looked at; one of that kind it saw standing with the herd is game.
struct CrossingCase {
    const char* description;
    const char* kind;
    Bot::FirstSeen first;
    bool leftAlone;
};

class BotSparesCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(BotSparesCrossing, OnlyTheOnesSeenOnTheMove) {
    const CrossingCase& c = GetParam();
    EXPECT_EQ(Bot::leftAlone(Bot::sparedWords(c.description), c.kind, c.first), c.leftAlone)
        << c.kind << " in \"" << c.description << "\", first seen " << static_cast<int>(c.first);
}

constexpr const char* crossing = "Take the others. Boars keep crossing the snow: leave them be.";
constexpr const char* plain = "Boars live here; leave them be.";
INSTANTIATE_TEST_SUITE_P(
    Cases, BotSparesCrossing,
    ::testing::Values(CrossingCase{crossing, "Wild boar", Bot::FirstSeen::moving, true},
                      CrossingCase{crossing, "Wild boar", Bot::FirstSeen::notYet, true},
                      CrossingCase{crossing, "Wild boar", Bot::FirstSeen::still, false},
                      CrossingCase{crossing, "Whitetail deer", Bot::FirstSeen::moving, false},
                      // Not said to cross: every one of the kind is spared, standing or not.
                      CrossingCase{plain, "Wild boar", Bot::FirstSeen::still, true},
                      CrossingCase{plain, "Wild boar", Bot::FirstSeen::moving, true}));

// Sent to a marker, the bot stops for what comes at it or is close, not for animals far off (predators
// that keep coming would hold it where it stands for good).
TEST(BotOnTheWay, StopsOnlyForThreatsAndNearAnimals) {
    struct Case {
        bool toMarker, threat;
        float distance;
        bool stops;
    };
    for (const Case& c :
         {Case{false, false, 120.0f, true}, Case{true, false, 120.0f, false}, Case{true, true, 30.0f, true},
          Case{true, false, 25.0f, true}, Case{true, true, 120.0f, true}})
        EXPECT_EQ(Bot::worthStopping(c.toMarker, c.threat, c.distance), c.stops)
            << "to marker " << c.toMarker << ", threat " << c.threat << ", " << c.distance << " m";
}

} // namespace
} // namespace zeph::test
