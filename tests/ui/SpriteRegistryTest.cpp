#include "platform/ui/SpriteRegistry.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

using S = SpriteRegistry::Shape;

TEST(SpriteRegistryTest, AnEmptyOrUnknownIdDrawsAPlainRectangle) {
    SpriteRegistry registry;
    registry.add("Ring", S::ring);
    for (const char* id : {"", "ring", "Rings", "Other"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(registry.find(id), nullptr);
        const SpriteRegistry::Sprite sprite = registry.lookup(id);
        EXPECT_EQ(sprite.shape, S::plain);
        EXPECT_EQ(sprite.variant, 0);
    }
    ASSERT_NE(registry.find("Ring"), nullptr);
    EXPECT_EQ(registry.lookup("Ring"), (SpriteRegistry::Sprite{S::ring, 0}));
}

TEST(SpriteRegistryTest, RegisteringAnIdAgainReplacesItsLook) {
    SpriteRegistry registry;
    registry.add("Marker", S::circle, 2);
    EXPECT_EQ(registry.lookup("Marker"), (SpriteRegistry::Sprite{S::circle, 2}));
    registry.add("Marker", S::arrow, 3);
    EXPECT_EQ(registry.lookup("Marker"), (SpriteRegistry::Sprite{S::arrow, 3}));
}

} // namespace
