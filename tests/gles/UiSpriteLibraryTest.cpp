/*
 * Pins the table that turns a sprite name into a shape and a variant number through
 * SpriteLibrary::lookup. An empty or unknown name gives the plain shape with variant 0 instead of
 * failing, and letter case does not matter.
 */
#include "platform/gles/SpriteLibrary.h"

#include <gtest/gtest.h>

using namespace zeph;

TEST(UiSpriteLibraryTest, TheHudSpriteNamesMapToTheirShapes) {
    using S = SpriteLibrary::Shape;
    struct Case {
        const char* name;
        S shape;
        float variant;
    };
    // The variant tells apart sprites that share a shape: Bloodlevel3 is blood with variant 3, and
    // LeftArrow differs from HintArrow by 1 against 0.
    const Case cases[] = {
        {"", S::plain, 0},
        {"MiniMap", S::plain, 0}, // shows a texture once a camera registers one; plain until then
        {"SomethingNew", S::plain, 0},
        {"Panel", S::panel, 0},
        {"Toast", S::panel, 0},
        {"HealthFill", S::health, 0},
        {"WavePatch", S::banner, 0},
        {"StartButton", S::button, 0},
        {"PauseButton", S::button, 1},
        {"HelpClose", S::button, 0},
        {"WaveHelpOk", S::button, 0},
        {"Crosshair", S::crosshair, 0},
        {"ScopeOverlay", S::scope, 0},
        {"Bloodlevel1", S::blood, 1},
        {"Bloodlevel3", S::blood, 3},
        {"InfraredRing", S::ring, 0},
        {"HintArrow", S::arrow, 0},
        {"LeftArrow", S::arrow, 1},
        {"Shootbtn", S::circle, 1},
        {"JoystickKnob", S::circle, 1},
        {"MapIconAnimal", S::circle, 2},
        {"Dot", S::circle, 0},
        {"AlertIcon", S::icon, 0},
        {"crosshair", S::crosshair, 0}, // any case
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        auto sprite = SpriteLibrary::lookup(c.name);
        EXPECT_EQ(sprite.shape, c.shape);
        EXPECT_FLOAT_EQ(sprite.variant, c.variant);
    }
}
