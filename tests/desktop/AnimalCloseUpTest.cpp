// A picture of each kind of animal up close, taken in an off-screen window from its close-look scene: the animal
// must fill a fair part of the frame, in the middle of it, in its own colours against the grass and the sky.
// The pictures stay in the build folder (tests/desktop/artifacts) for a look.
#include "desktop/ScreenshotImage.h"
#include "desktop/WindowGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

namespace zeph {
namespace {

namespace fs = std::filesystem;

// Grass is green above all, the sky blue; the coats are browns, greys and whites.
bool grass(const glm::vec3& c) {
    return c.g > c.r * 1.15f && c.g > c.b * 1.15f;
}
bool sky(const glm::vec3& c) {
    return c.b > c.r * 1.2f && c.b >= c.g;
}

struct Coverage {
    float share = 0.0f;             // of the frame
    int left = 1 << 20, right = -1; // the animal's columns
    int top = 1 << 20, bottom = -1; // and rows
};

Coverage coverageOf(const ScreenshotImage& img) {
    Coverage c;
    int hits = 0, samples = 0;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            ++samples;
            const glm::vec3 p = img.at(x, y);
            if (grass(p) || sky(p)) continue;
            ++hits;
            c.left = std::min(c.left, x), c.right = std::max(c.right, x);
            c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
        }
    c.share = samples ? static_cast<float>(hits) / static_cast<float>(samples) : 0.0f;
    return c;
}

struct Case {
    const char* scene;
    float least;           // share of the frame the animal covers at least
    bool overhead = false; // seen from below against the sky (the bird)
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.scene;
}

class AnimalCloseUp : public testing::TestWithParam<Case> {};

TEST_P(AnimalCloseUp, FillsAFairPartOfTheFrameInTheMiddle) {
    const Case c = GetParam();
    WindowGame window;
    const fs::path png = WindowGame::artifacts() / (std::string(c.scene) + ".png");
    fs::remove(png);
    WindowGameRun run = window.run({"--scene", c.scene, "--screenshot", png.string(), "--after", "0.5"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    ScreenshotImage img = ScreenshotImage::load(png.string());
    ASSERT_TRUE(img.ok()) << img.error;
    // The corners show the ground and the sky the animal stands against.
    EXPECT_TRUE(sky(img.mean(4, 4, 40, 40))) << "no sky above";
    const glm::vec3 below = img.mean(4, img.height - 40, 40, img.height - 4);
    EXPECT_TRUE(c.overhead ? sky(below) : grass(below)) << "not against the grass (or the sky overhead)";
    const Coverage cover = coverageOf(img);
    EXPECT_GE(cover.share, c.least) << "the animal covers " << cover.share * 100.0f << "% of the frame";
    EXPECT_GE(cover.right - cover.left, img.width * 2 / 5) << "too narrow";
    EXPECT_GE(cover.bottom - cover.top, img.height / 5) << "too flat";
    const int middle = (cover.left + cover.right) / 2;
    EXPECT_GT(middle, img.width / 4);
    EXPECT_LT(middle, img.width * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(EachAnimal, AnimalCloseUp,
                         testing::Values(Case{"Showcase_Deer", 0.1f}, Case{"Showcase_Moose", 0.15f},
                                         Case{"Showcase_Boar", 0.1f}, Case{"Showcase_Wolf", 0.08f},
                                         Case{"Showcase_Bear", 0.12f}, Case{"Showcase_Bird", 0.04f, true}),
                         [](const auto& info) { return std::string(info.param.scene).substr(9); });

} // namespace
} // namespace zeph
