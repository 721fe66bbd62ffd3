/*
 * Exercises the sprite registry as a map from an id to a look: a shape with a variant, or a
 * picture with a version. Tests add entries to a local registry and read them back through find,
 * which returns null for an unknown id, or lookup, which then falls back to a plain shape. Picture
 * tests feed it buffers from pictureOf, some deliberately malformed. The last test goes through
 * UiSprites::show, which reaches a registry by way of the engine's UiSprites system and so needs
 * the UiWorld fixture.
 */
#include "ui/UiWorld.h"

#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

using S = SpriteRegistry::Shape;

class SpriteRegistryPictureTest : public zeph::testing::UiWorld {};

TEST(SpriteRegistryTest, AnEmptyOrUnknownIdDrawsAPlainRectangle) {
    SpriteRegistry registry;
    registry.add("Ring", S::ring);
    // Matching is exact: "ring" differs from the registered "Ring" only in case and "Rings" only
    // by a suffix, and both must miss.
    for (const char* id : {"", "ring", "Rings", "Other"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(registry.find(id), nullptr);
        const SpriteRegistry::Sprite sprite = registry.lookup(id);
        EXPECT_EQ(sprite.shape, S::plain);
        EXPECT_EQ(sprite.variant, 0);
    }
    ASSERT_NE(registry.find("Ring"), nullptr);
    EXPECT_EQ(registry.lookup("Ring").shape, S::ring);
}

TEST(SpriteRegistryTest, RegisteringAnIdAgainReplacesItsLook) {
    SpriteRegistry registry;
    registry.add("Marker", S::circle, 2);
    EXPECT_EQ(registry.lookup("Marker").shape, S::circle);
    EXPECT_EQ(registry.lookup("Marker").variant, 2);
    registry.add("Marker", S::arrow, 3);
    EXPECT_EQ(registry.lookup("Marker").shape, S::arrow);
    EXPECT_EQ(registry.lookup("Marker").variant, 3);
}

// The byte count is passed separately from the dimensions so that a caller can make them disagree.
// A consistent picture has four bytes per pixel: 2 x 2 needs 16 and 1 x 3 needs 12.
std::shared_ptr<const Picture> pictureOf(int width, int height, std::size_t bytes) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(bytes, 0x80);
    return picture;
}

TEST_F(SpriteRegistryPictureTest, APictureIsKeptWithAVersionThatChangesOnEveryReplace) {
    SpriteRegistry registry;
    registry.add("Other", S::panel);
    auto first = pictureOf(2, 2, 16);
    ASSERT_TRUE(registry.addPicture("Ad", first));
    const SpriteRegistry::Sprite* sprite = registry.find("Ad");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->shape, S::picture);
    EXPECT_EQ(sprite->picture, first);
    // Copied by value, because the entry behind the pointer may change with the next addPicture.
    const unsigned firstVersion = sprite->version;

    // The same picture again still counts as new: the renderer must upload it again.
    ASSERT_TRUE(registry.addPicture("Ad", first));
    const unsigned again = registry.find("Ad")->version;
    EXPECT_NE(again, firstVersion);
    auto second = pictureOf(1, 3, 12);
    ASSERT_TRUE(registry.addPicture("Ad", second));
    EXPECT_EQ(registry.find("Ad")->picture, second);
    EXPECT_NE(registry.find("Ad")->version, again);
    // Comparing with the first version too rules out a counter that merely flips between two
    // values.
    EXPECT_NE(registry.find("Ad")->version, firstVersion);

    // A shape registered under the id lets the picture go.
    registry.add("Ad", S::panel);
    EXPECT_EQ(registry.find("Ad")->shape, S::panel);
    EXPECT_EQ(registry.find("Ad")->picture, nullptr);
    // A count of one means only the local pointer is left, so the registry has dropped its share
    // of the picture.
    EXPECT_EQ(second.use_count(), 1);
    EXPECT_EQ(registry.lookup("Other").picture, nullptr);
}

TEST_F(SpriteRegistryPictureTest, APictureThatCannotBeDrawnIsRefusedAndLeavesTheIdAsItWas) {
    struct Case {
        const char* what;
        std::shared_ptr<const Picture> picture;
    };
    // Each case breaks one rule. A 2 x 2 picture needs exactly 16 bytes, so 15 and 20 miss on
    // either side. The zero width comes with 0 bytes, which agrees with its area, and the negative
    // height with 16, which agrees in magnitude, so a size comparison alone could let them
    // through.
    const Case cases[] = {
        {"none", nullptr},
        {"no width", pictureOf(0, 2, 0)},
        {"negative height", pictureOf(2, -2, 16)},
        {"too few bytes", pictureOf(2, 2, 15)},
        {"too many bytes", pictureOf(2, 2, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRegistry registry;
        registry.add("Ad", S::panel);
        EXPECT_FALSE(registry.addPicture("Ad", c.picture));
        EXPECT_EQ(registry.find("Ad")->shape, S::panel);
        // "Ad" shows that a refusal keeps an existing entry; "New" shows that it does not leave a
        // half-made one behind.
        EXPECT_FALSE(registry.addPicture("New", c.picture));
        EXPECT_EQ(registry.find("New"), nullptr);
    }
}

TEST_F(SpriteRegistryPictureTest, ShowingAPictureOnAnImageNeedsTheRenderersRegistry) {
    Image& image = *imageAt("Ad", canvas("Canvas"), {50, 50}, {40, 40}).get<Image>();
    image.sprite = "Placeholder";
    auto picture = pictureOf(2, 2, 16);

    // Headless: no renderer plugged its sprites in, the image keeps its placeholder.
    EXPECT_FALSE(UiSprites::show(image, "Downloaded", picture));
    EXPECT_EQ(image.sprite, "Placeholder");

    SpriteRegistry registry;
    // The system receives just the address of this local, so the registry has to stay alive for
    // the show calls below.
    engine.system<UiSprites>().registry = &registry;
    // Three bytes instead of 16: the refusal must reach the caller and leave both the image's
    // sprite id and the registry unchanged.
    EXPECT_FALSE(UiSprites::show(image, "Downloaded", pictureOf(2, 2, 3)));
    EXPECT_EQ(image.sprite, "Placeholder");
    EXPECT_EQ(registry.find("Downloaded"), nullptr);

    EXPECT_TRUE(UiSprites::show(image, "Downloaded", picture));
    EXPECT_EQ(image.sprite, "Downloaded");
    ASSERT_NE(registry.find("Downloaded"), nullptr);
    EXPECT_EQ(registry.find("Downloaded")->picture, picture);
}

} // namespace
