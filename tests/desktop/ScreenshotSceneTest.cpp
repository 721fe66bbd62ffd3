// Pictures of the game as it plays, taken in an off-screen window and checked for what must be in them: the
// sky over the horizon and the ground under it in the colours of the level's theme, the description panel
// before play, the HUD and controls in play, the sky's gradient toward the fog at the horizon, the
// scope's dark ring with the crosshair gone, the infrared view's dark land and bright animals. The pictures
// stay in the build folder (tests/desktop/artifacts).
#include "desktop/ScreenshotImage.h"
#include "desktop/WindowGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace zeph {
namespace {

namespace fs = std::filesystem;

struct ThemeColours {
    std::string name;
    glm::vec3 sky{0.0f};
    glm::vec3 fog{0.0f};
    glm::vec3 ground{0.0f};
};

glm::vec3 colour(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// The theme of level `number`, as the designers' files give it.
ThemeColours themeOf(int number) {
    fs::path assets = fs::path(ZEPHRALLO_SOURCE_DIR) / "assets";
    char file[32];
    std::snprintf(file, sizeof file, "level%02d.json", number);
    auto level = nlohmann::json::parse(std::ifstream(assets / "levels" / file));
    auto themes = nlohmann::json::parse(std::ifstream(assets / "themes.json"));
    for (const auto& t : themes.at("themes"))
        if (t.at("name") == level.at("theme"))
            return {t.at("name"), colour(t.at("sky")), colour(t.at("fog").at("color")),
                    colour(t.at("groundColor"))};
    ADD_FAILURE() << "level " << number << " has no theme";
    return {};
}

// How far a colour is from the nearest colour between a and b (the sky fades into the fog).
float distanceToBlend(glm::vec3 c, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float t = glm::dot(ab, ab) > 0.0f ? glm::clamp(glm::dot(c - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(c - (a + t * ab));
}

float brightness(glm::vec3 c) {
    return (c.r + c.g + c.b) / 3.0f;
}

std::string show(glm::vec3 c) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return s;
}

// Places on the 1280x720 screen (from the top-left) the interface leaves free of panels and buttons.
constexpr int skyRow = 6;
const int skyColumns[] = {300, 400, 860, 900};
// Under the description panel and between the stick and the buttons.
constexpr int groundTop = 640, groundBottom = 712, groundLeft = 420, groundRight = 780; // left of the rifle

class ScreenshotScene : public testing::Test {
protected:
    // Plays with these flags and saves the picture `name`.png after `after` seconds; the picture read back.
    ScreenshotImage shoot(const std::string& name, std::vector<std::string> args, float after) {
        fs::path png = WindowGame::artifacts() / (name + ".png");
        fs::remove(png);
        args.insert(args.end(),
                    {"--seed", "1", "--screenshot", png.string(), "--after", std::to_string(after)});
        last = window.run(args);
        EXPECT_EQ(last.code, 0) << last.out << last.err;
        EXPECT_TRUE(last.saidOut("screenshot saved to " + png.string())) << last.out;
        ScreenshotImage img = ScreenshotImage::load(png.string());
        EXPECT_TRUE(img.ok()) << img.error;
        EXPECT_EQ(img.width, 1280);
        EXPECT_EQ(img.height, 720);
        return img;
    }

    // Level `level` just after its start, without the ad banner, saved as level<N>_<theme>_<what>.png.
    ScreenshotImage shootStarted(int level, const std::string& what) {
        return shoot("level" + std::to_string(level) + "_" + themeOf(level).name + "_" + what,
                     {"--level", std::to_string(level), "--ads", "fill=0", "--script",
                      WindowGame::script("play_started.scenario")},
                     2.8f);
    }

    // The top rows are the sky (or the fog it fades into), and the ground is closer to its own colour than
    // to the sky's.
    void expectSkyAndGround(const ScreenshotImage& img, const ThemeColours& theme) {
        for (int x : skyColumns) {
            glm::vec3 c = img.mean(x - 2, skyRow - 2, x + 2, skyRow + 2);
            EXPECT_LT(distanceToBlend(c, theme.sky, theme.fog), 0.12f)
                << theme.name << ": sky at " << x << "," << skyRow << " is " << show(c) << ", sky "
                << show(theme.sky) << ", fog " << show(theme.fog);
        }
        glm::vec3 ground = img.mean(groundLeft, groundTop, groundRight, groundBottom);
        EXPECT_LT(glm::length(ground - theme.ground), 0.3f)
            << theme.name << ": ground " << show(ground) << ", its colour " << show(theme.ground);
        // Where the theme's ground and sky can be told apart at all (snow under a pale sky cannot, once lit).
        if (glm::length(theme.ground - theme.sky) > 0.3f) {
            EXPECT_LT(glm::length(ground - theme.ground), glm::length(ground - theme.sky))
                << theme.name << ": ground " << show(ground) << ", its colour " << show(theme.ground)
                << ", sky " << show(theme.sky);
        }
    }

    WindowGame window;
    WindowGameRun last;
};

// The description panel (760x380 in the middle, 60% black) darkens what is behind it: its top edge, above
// the task text, against the world just left of the panel on the same row.
float panelDarkening(const ScreenshotImage& img) {
    glm::vec3 inside = img.mean(284, 178, 296, 192);
    glm::vec3 outside = img.mean(234, 178, 246, 192);
    return brightness(inside) / std::max(brightness(outside), 1e-3f);
}

TEST_F(ScreenshotScene, FirstFrameOfALevelOfEachThemeShowsItsSkyGroundAndDescription) {
    // Level 3 is played at night, so the snow's daylight is level 4's.
    for (int level : {1, 4, 5}) {
        ThemeColours theme = themeOf(level);
        SCOPED_TRACE("level " + std::to_string(level) + " (" + theme.name + ")");
        ScreenshotImage img = shoot("level" + std::to_string(level) + "_" + theme.name + "_start",
                                    {"--level", std::to_string(level)}, 0.5f);
        if (!img.ok()) continue;
        expectSkyAndGround(img, theme);
        EXPECT_LT(panelDarkening(img), 0.6f) << "no description panel over the world";
        // The task text: light letters on the dark panel, in the lines centred above the start button.
        float lightest = 0.0f;
        for (int y = 215; y < 420; y += 3)
            for (int x = 300; x < 980; x += 2)
                lightest = std::max(lightest, brightness(img.at(x, y)));
        EXPECT_GT(lightest, 0.7f) << "no text in the description panel";
    }
}

TEST_F(ScreenshotScene, FullScreenDrawsAtTheScreensSizeWithTheInterfaceLaidOutOnIt) {
    fs::path png = WindowGame::artifacts() / "level1_fullscreen.png";
    fs::remove(png);
    last = window.run({"--level", "1", "--fullscreen", "--screenshot", png.string(), "--after", "0.3"});
    ASSERT_EQ(last.code, 0) << last.out << last.err;
    ScreenshotImage img = ScreenshotImage::load(png.string());
    ASSERT_TRUE(img.ok()) << img.error;
    // The off-screen driver's desktop is not the window's default size.
    EXPECT_FALSE(img.width == 1280 && img.height == 720) << img.width << "x" << img.height;
    // START, blue, sits on the middle column under the task text whatever the screen's shape.
    int blue = 0;
    for (int y = img.height / 2; y < img.height * 4 / 5; ++y) {
        glm::vec3 c = img.at(img.width / 2 - 60, y);
        if (c.b > c.r + 0.3f) ++blue;
    }
    EXPECT_GT(blue, 20) << "no START button on the middle column";
    EXPECT_LT(
        distanceToBlend(img.mean(img.width / 2 - 2, 4, img.width / 2 + 2, 8), themeOf(1).sky, themeOf(1).fog),
        0.12f);
}

TEST_F(ScreenshotScene, PlayStartedShowsTheHudWhereTheLayoutPutsIt) {
    ThemeColours theme = themeOf(1);
    ScreenshotImage img = shoot(
        "level1_play_started",
        // No banner fills: it would cover the top rows of sky this test samples.
        {"--level", "1", "--ads", "fill=0", "--script", WindowGame::script("play_started.scenario")}, 2.8f);
    ASSERT_TRUE(img.ok());
    EXPECT_TRUE(last.saidOut("scenario passed")) << last.out;
    expectSkyAndGround(img, theme);
    // The description has gone: the world shows at its edge as it does beside it.
    EXPECT_GT(panelDarkening(img), 0.85f);
    // The targets panel at the top middle, below the ad banner's room, is darker than the sky beside it, with
    // its light "0 / 7".
    EXPECT_LT(brightness(img.mean(515, 114, 530, 124)), 0.6f * brightness(img.mean(250, 114, 265, 124)));
    // The fire button (bottom right, 170 px across) stands out from the world left of it.
    glm::vec3 fire = img.mean(1130, 570, 1140, 580);
    glm::vec3 world = img.mean(780, 540, 790, 550);
    EXPECT_GT(glm::length(fire - world), 0.08f) << "fire " << show(fire) << ", world " << show(world);
    // The stick's ring at the bottom left.
    glm::vec3 stick = img.mean(155, 555, 165, 565);
    EXPECT_GT(glm::length(stick - img.mean(340, 555, 350, 565)), 0.08f) << show(stick);
}

TEST_F(ScreenshotScene, TheScopeViewIsDarkAroundItsCircleWithTheCrosshairHidden) {
    ScreenshotImage img = shoot(
        "level2_scope", {"--level", "2", "--script", WindowGame::script("scope_on_animal.scenario")}, 3.0f);
    ASSERT_TRUE(img.ok());
    // The script saw the crosshair hidden and the field of view narrowed.
    EXPECT_TRUE(last.saidOut("scenario passed")) << last.out << last.err;
    // The screen's corners are outside the scope's circle.
    const std::pair<int, int> corners[] = {{8, 8}, {1272, 8}, {8, 712}, {1272, 712}};
    for (auto [x, y] : corners)
        EXPECT_LT(brightness(img.mean(x - 4, y - 4, x + 4, y + 4)), 0.08f) << "corner " << x << "," << y;
    // Inside the circle the world shows, magnified.
    glm::vec3 view = img.mean(520, 240, 540, 260);
    EXPECT_GT(brightness(view), 0.15f) << show(view);
    // The aimed animal is about the centre: brown fur among the blue sky and the green grass and trees (the
    // reticle's lines are black, rocks grey). The scope magnifies four times, so the frame the running animal
    // moves on after the last aim carries it further across the picture.
    int fur = 0;
    for (int y = 330; y <= 400; ++y)
        for (int x = 560; x <= 760; ++x) {
            glm::vec3 c = img.at(x, y);
            if (c.r > c.g + 0.03f && c.r > c.b + 0.08f && brightness(c) < 0.6f) ++fur;
        }
    EXPECT_GE(fur, 8) << "no animal under the centre";
}

// The ad banner sits at the top edge, in the middle, over none of the HUD: on a 16:9 phone, a wider one and a
// 4:3 tablet, where the pause button moves under the minimap out of the banner's way. The script checks the
// layout; the picture shows the banner's yellow strip across the top middle and the sky beside it.
TEST_F(ScreenshotScene, TheAdBannerAtTheTopEdgeCoversNoPartOfTheHud) {
    const glm::vec3 bannerYellow{0.95f, 0.8f, 0.25f};
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1560, 720}, std::pair{1024, 768}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        const fs::path png = WindowGame::artifacts() / ("level4_banner_" + size + ".png");
        fs::remove(png);
        last = window.run({"--level", "4", "--seed", "1", "--size", size, "--script",
                           WindowGame::script("banner_in_play.scenario"), "--screenshot", png.string(),
                           "--after", "3"});
        EXPECT_EQ(last.code, 0) << last.out << last.err;
        EXPECT_TRUE(last.saidOut("scenario passed")) << last.out << last.err;
        const ScreenshotImage img = ScreenshotImage::load(png.string());
        ASSERT_TRUE(img.ok()) << img.error;
        ASSERT_EQ(img.width, w);
        // The strip: yellow at the top edge's middle, from the very top, and not at the screen's corners.
        for (int y : {2, 12}) {
            const glm::vec3 top = img.mean(w / 2 - 150, y, w / 2 - 140, y + 2);
            EXPECT_LT(glm::length(top - bannerYellow), 0.12f) << show(top);
        }
        for (int x : {4, w - 5})
            EXPECT_GT(glm::length(img.mean(x - 2, 2, x + 2, 6) - bannerYellow), 0.3f) << "banner at x " << x;
    }
}

// Distinct colours, and the most distinct levels of any one channel, in a box of the picture.
struct Variety {
    std::size_t colours = 0;
    std::size_t levels = 0;
};

Variety varietyIn(const ScreenshotImage& img, int x0, int y0, int x1, int y1) {
    std::set<std::uint32_t> colours;
    std::set<int> channel[3];
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const unsigned char* p = img.pixels.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            for (int c = 0; c < 3; ++c)
                channel[c].insert(p[c]);
        }
    Variety v;
    v.colours = colours.size();
    for (const auto& c : channel)
        v.levels = std::max(v.levels, c.size());
    return v;
}

// The level won: the outcome page's panel stands over the level's last view, dimmed by the page's cover,
// not over a black screen. Left and right of the panel (760 px across the middle) the world still shows.
TEST_F(ScreenshotScene, TheCompletePageStandsOverTheLevelsLastView) {
    const fs::path script = fs::path(ZEPHRALLO_SOURCE_DIR) / "tests" / "scenario" / "scripts" /
                            "level02_running_loop_complete.scenario";
    // No ads: an interstitial would stand over the page.
    ScreenshotImage img =
        shoot("level2_complete", {"--level", "2", "--ads", "fill=0", "--script", script.string()}, 16.5f);
    ASSERT_TRUE(img.ok());
    EXPECT_TRUE(last.saidOut("scenario passed")) << last.out << last.err;
    const glm::vec3 board = img.mean(300, 250, 340, 280);
    for (int x0 : {20, 1040}) {
        SCOPED_TRACE("beside the panel from x " + std::to_string(x0));
        const glm::vec3 world = img.mean(x0, 220, x0 + 220, 700);
        EXPECT_GT(brightness(world), 0.04f) << show(world);
        EXPECT_GT(varietyIn(img, x0, 220, x0 + 220, 700).colours, 50u) << "a flat colour, not the level";
    }
    EXPECT_LT(brightness(board), 0.25f) << "the panel is dark and opaque: " << show(board);
}

TEST_F(ScreenshotScene, TheInfraredViewIsAThermalPictureOfBrightAnimalsOnADarkColdLand) {
    ScreenshotImage normal = shoot("level3_normal", {"--level", "3"}, 0.5f);
    ScreenshotImage infrared = shoot(
        "level3_infrared",
        // No banner fills: it would cover the top rows of sky this test samples.
        {"--level", "3", "--ads", "fill=0", "--script", WindowGame::script("infrared_view.scenario")}, 3.0f);
    ASSERT_TRUE(normal.ok() && infrared.ok());
    EXPECT_TRUE(last.saidOut("scenario passed")) << last.out << last.err;
    // The land and the sky are dark and cold.
    const glm::vec3 land = infrared.mean(groundLeft, groundTop - 40, groundRight, groundBottom);
    const glm::vec3 sky = infrared.mean(300, 4, 420, 8);
    for (glm::vec3 c : {land, sky}) {
        EXPECT_LT(brightness(c), 0.2f) << show(c);
        EXPECT_GE(c.b, c.r) << "cold, not warm: " << show(c);
    }
    // In a few flat bands, not the smooth shading of the normal view.
    Variety plain = varietyIn(normal, groundLeft, groundTop - 40, groundRight, groundBottom);
    Variety ir = varietyIn(infrared, groundLeft, groundTop - 40, groundRight, groundBottom);
    EXPECT_LT(ir.colours, plain.colours) << "infrared " << ir.colours << " colours, normal " << plain.colours;
    // The animals grazing left and right of the crosshair glow white-hot to orange; the alert icon over the
    // crosshair is left out.
    int warm = 0;
    for (int y = 300; y <= 450; ++y)
        for (int x = 250; x <= 880; ++x) {
            if (x > 590 && x < 690) continue;
            const glm::vec3 c = infrared.at(x, y);
            if (c.r > 0.85f && c.r > c.b + 0.15f && c.g > 0.25f) ++warm;
        }
    EXPECT_GE(warm, 40) << "warm pixels of animals";
}

TEST_F(ScreenshotScene, PlayInEachThemeShowsASkyPalingTowardTheFogAtTheHorizon) {
    for (int level : {1, 4, 5}) {
        ThemeColours theme = themeOf(level);
        SCOPED_TRACE("level " + std::to_string(level) + " (" + theme.name + ")");
        ScreenshotImage img = shootStarted(level, "play");
        if (!img.ok()) continue;
        // Right of the banner and left of the buttons: sky from the top to the horizon.
        const glm::vec3 top = img.mean(1000, 4, 1010, 8), low = img.mean(1000, 300, 1010, 306);
        EXPECT_LT(distanceToBlend(top, theme.sky, theme.fog), 0.12f) << show(top);
        EXPECT_LT(distanceToBlend(low, theme.sky, theme.fog), 0.12f) << show(low);
        EXPECT_GT(glm::length(top - low), 0.03f) << "a flat sky: " << show(top) << " and " << show(low);
        EXPECT_LT(glm::length(low - theme.fog), glm::length(top - theme.fog)) << "paler toward the horizon";
    }
}

// How much neighbouring pixels of a box differ, in levels of 255, averaged over the channels: the grain of a
// texture the screen resolves; a colour that blurs to its mean (or a lit facet) has next to none.
float grainIn(const ScreenshotImage& img, int x0, int y0, int x1, int y1) {
    float sum = 0.0f;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::vec3 d = glm::abs(img.at(x + 1, y) - img.at(x, y));
            sum += (d.r + d.g + d.b) / 3.0f * 255.0f;
            ++n;
        }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

// The ground a few metres to some tens of metres ahead shows its grass, snow or sand, not a flat colour.
TEST_F(ScreenshotScene, TheGroundOfEachThemeShowsItsTextureAhead) {
    for (int level : {1, 4, 5}) {
        ThemeColours theme = themeOf(level);
        SCOPED_TRACE("level " + std::to_string(level) + " (" + theme.name + ")");
        ScreenshotImage img = shootStarted(level, "ground");
        if (!img.ok()) continue;
        // Between the stick and the rifle, under the help line.
        EXPECT_GT(grainIn(img, 300, 460, 700, 524), 0.25f);
    }
}

} // namespace
} // namespace zeph
