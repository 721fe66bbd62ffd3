// The shapes the game's sprite ids draw, as the scenes use them.
#include "content/GameSprites.h"
#include "platform/ui/SpriteRegistry.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

// Each row's id is looked up with find in a registry that registerAll has just filled. The test
// owns that registry, so no other test's registrations can reach it.
TEST(GameSpritesTest, TheHudSpritesDrawTheirShapes) {
    SpriteRegistry registry;
    GameSprites::registerAll(registry);
    using S = SpriteRegistry::Shape;
    struct Case {
        const char* id;
        S shape;
        // What the number selects depends on the shape. In the arrow rows 0 goes with RightArrow,
        // 1 with LeftArrow and 2 with HintArrowUp, while in the blood rows it matches the digit
        // that ends the id.
        int variant;
    };
    const Case cases[] = {
        {"MiniMap", S::plain, 0}, // shows a texture once a camera registers one; plain until then
        {"Panel", S::panel, 0},
        {"Toast", S::panel, 0},
        {"Loading", S::panel, 0},
        {"HealthFill", S::health, 0},
        {"WavePatch", S::banner, 0},
        {"StartButton", S::button, 0},
        {"OutcomeHomeButton", S::button, 0},
        {"InfraredButton", S::button, 0},
        {"PauseButton", S::button, 1},
        {"HelpClose", S::button, 0},
        {"WaveHelpOk", S::button, 0},
        {"Crosshair", S::crosshair, 0},
        {"ScopeOverlay", S::scope, 0},
        {"Bloodlevel1", S::blood, 1},
        {"Bloodlevel2", S::blood, 2},
        {"Bloodlevel3", S::blood, 3},
        {"InfraredRing", S::ring, 0},
        {"HintArrow", S::arrow, 1}, // points back at the infrared control on its left
        {"HintArrowUp", S::arrow, 2},
        {"SideStepControl", S::circle, 1},
        {"PauseControl", S::circle, 1},
        {"InfraredControl", S::circle, 1},
        {"PageFrame", S::frame, 0},
        {"MiniMapFrame", S::frame, 1}, // the rim alone, over the map's picture
        {"ScopeRange", S::panel, 0},
        {"RightArrow", S::arrow, 0},
        {"LeftArrow", S::arrow, 1},
        {"Shootbtn", S::circle, 1},
        {"Crouchbtn", S::circle, 1},
        {"JoystickBackground", S::circle, 1},
        {"JoystickKnob", S::circle, 1},
        {"MapIconAnimal", S::circle, 2},
        {"AlertIcon", S::icon, 0},
    };
    for (const Case& c : cases) {
        // All rows share the checks below, so a failure message needs the id to tell which row it
        // came from.
        SCOPED_TRACE(c.id);
        const SpriteRegistry::Sprite* sprite = registry.find(c.id);
        // A missing id must end the test here, because the next two lines read through the
        // pointer.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->shape, c.shape);
        EXPECT_EQ(sprite->variant, c.variant);
    }
}

// The loop checks each id against its own row only. Distinctness rests on the table, where no two
// rows name the same enumerator, so a new row needs a symbol of its own.
TEST(GameSpritesTest, EveryControlAndPanelPictogramIsADistinctSymbol) {
    SpriteRegistry registry;
    GameSprites::registerAll(registry);
    using Y = SpriteRegistry::Symbol;
    struct Case {
        const char* id;
        Y symbol;
    };
    const Case cases[] = {
        {"IconFire", Y::bullet},        {"IconScope", Y::sight},  {"IconJump", Y::jumpUp},
        {"IconCrouch", Y::crouchDown},  {"IconInfrared", Y::eye}, {"IconPause", Y::pause},
        {"IconCoin", Y::coin},          {"IconHeart", Y::heart},  {"IconLeft", Y::chevronLeft},
        {"IconRight", Y::chevronRight}, {"IconHome", Y::home},    {"IconResume", Y::play},
        {"MapPlayer", Y::pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SpriteRegistry::Sprite* sprite = registry.find(c.id);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->shape, SpriteRegistry::Shape::symbol);
        // Pictograms share one shape and differ by variant, an int holding the symbol's enumerator
        // value, hence the cast.
        EXPECT_EQ(sprite->variant, static_cast<int>(c.symbol));
    }
}

// The ids tried include near misses of registered ones: "crosshair" differs only in case,
// "ScopeOverlay2" adds a character, and "Bloodlevel4" goes one past the last level.
TEST(GameSpritesTest, AnIdIsMatchedWhollyNotByTheWordsInIt) {
    SpriteRegistry registry;
    GameSprites::registerAll(registry);
    for (const char* id :
         {"", "SomethingNew", "crosshair", "ScopeOverlay2", "BackButton", "Bloodlevel4", "Dot"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(registry.find(id), nullptr);
        // For an unknown id find gives null, while lookup gives a sprite equal to a default-built
        // one.
        EXPECT_EQ(registry.lookup(id), SpriteRegistry::Sprite{});
    }
}

} // namespace
