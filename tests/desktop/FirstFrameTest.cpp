// The first frame of every level looks like the frames after it: the level's own sky and ground from the
// first picture on, with no frame drawn before the level has set its sky, turned its intro camera or
// switched its look camera on.
#include "desktop/ScreenshotImage.h"
#include "desktop/WindowGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zeph {
namespace {

namespace fs = std::filesystem;

std::string show(glm::vec3 c) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return s;
}

// Parts of the 1280x720 screen no panel or control covers in either frame: the sky between the coin box
// and the pause button, and the ground between the stick's arrows and the rifle.
struct Band {
    const char* name;
    int x0, y0, x1, y1;
};
constexpr Band bands[] = {{"sky", 230, 2, 940, 100}, {"ground", 400, 600, 780, 715}};

class FirstFrame : public testing::TestWithParam<int> {
protected:
    ScreenshotImage shoot(const std::string& name, float after) {
        const fs::path png = WindowGame::artifacts() / (name + ".png");
        fs::remove(png);
        const WindowGameRun run =
            window.run({"--level", std::to_string(GetParam()), "--seed", "1", "--screenshot", png.string(),
                        "--after", std::to_string(after)});
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        ScreenshotImage img = ScreenshotImage::load(png.string());
        EXPECT_TRUE(img.ok()) << img.error;
        return img;
    }

    WindowGame window;
};

TEST_P(FirstFrame, LooksLikeTheFramesAfterIt) {
    const std::string level = "level" + std::to_string(GetParam());
    const ScreenshotImage first = shoot(level + "_frame1", 0.0f);
    const ScreenshotImage later = shoot(level + "_frame3", 0.05f);
    if (!first.ok() || !later.ok()) return;
    for (const Band& b : bands) {
        SCOPED_TRACE(b.name);
        const glm::vec3 a = first.mean(b.x0, b.y0, b.x1, b.y1);
        const glm::vec3 c = later.mean(b.x0, b.y0, b.x1, b.y1);
        EXPECT_LT(glm::length(a - c), 0.08f) << "first frame " << show(a) << ", third " << show(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstFrame, testing::Range(1, 9),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

} // namespace
} // namespace zeph
