// The game's textures: each name the materials use is registered and made, and each is a detail map that
// tiles (its edges meet their opposite edges) and keeps the colour it multiplies about where it was.
#include "content/GameTextures.h"
#include "platform/render/TextureRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zeph;

namespace {

// 0..1 brightness of texel x, y.
float texel(const TextureData& t, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    return (t.rgba[i] + t.rgba[i + 1] + t.rgba[i + 2]) / (3.0f * 255.0f);
}

TEST(GameTexturesTest, EveryNameMaterialsUseIsRegisteredAndMade) {
    TextureRegistry registry;
    GameTextures::registerAll(registry);
    for (const char* name :
         {"Ground_Grass", "Ground_Snow", "Ground_Sand", "Fur", "Fur_Dark", "Bark", "Foliage", "Rock"}) {
        SCOPED_TRACE(name);
        const TextureRegistry::Build* build = registry.find(name);
        ASSERT_NE(build, nullptr);
        const TextureData t = (*build)();
        EXPECT_TRUE(t.valid());
        EXPECT_EQ(t.width, GameTextures::size);
    }
    EXPECT_EQ(registry.find("Marble"), nullptr) << "a name nobody registered draws untextured";
    EXPECT_EQ(registry.find(""), nullptr);
    EXPECT_FALSE(GameTextures::make("Marble").valid());
}

TEST(GameTexturesTest, EachTilesSeamlesslyAndVariesAboutMidGrey) {
    for (const std::string& name : GameTextures::names()) {
        SCOPED_TRACE(name);
        const TextureData t = GameTextures::make(name);
        ASSERT_TRUE(t.valid());
        const int n = t.width;
        // Across the wrap the step between neighbours is no larger than the texture's usual steps.
        double inside = 0.0, across = 0.0;
        for (int k = 0; k < n; ++k) {
            across +=
                std::abs(texel(t, n - 1, k) - texel(t, 0, k)) + std::abs(texel(t, k, n - 1) - texel(t, k, 0));
            inside += std::abs(texel(t, n / 2, k) - texel(t, n / 2 + 1, k)) +
                      std::abs(texel(t, k, n / 2) - texel(t, k, n / 2 + 1));
        }
        EXPECT_LT(across, inside * 2.0 + 1.0) << "a seam where the tiles meet";
        double sum = 0.0, lo = 1.0, hi = 0.0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float b = texel(t, x, y);
                sum += b;
                lo = std::min<double>(lo, b);
                hi = std::max<double>(hi, b);
            }
        const double mean = sum / (n * n);
        // Mid grey leaves a colour as it is: the mean stays near it so a material keeps its colour.
        EXPECT_GT(mean, 0.3);
        EXPECT_LT(mean, 0.6);
        EXPECT_GT(hi - lo, 0.05) << "a flat texture adds no detail";
    }
}

} // namespace
