// Draws small interfaces into an offscreen framebuffer on an OpenGL ES context of SDL's offscreen driver
// and reads the pixels back.
#include "ui/UiWorld.h"

#include "OffscreenGl.h"

#include "platform/gles/GlTextures.h"
#include "platform/gles/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

constexpr int W = 320;
constexpr int H = 180;
const glm::vec4 black{0, 0, 0, 1};
const glm::vec4 white{1, 1, 1, 1};

class UiRendererTest : public UiWorld {
protected:
    static void SetUpTestSuite() { test::OffscreenGl::open(64, 64, "ui test"); }
    static void TearDownTestSuite() { test::OffscreenGl::close(); }

    void SetUp() override {
        ASSERT_NE(test::OffscreenGl::context, nullptr) << "no OpenGL ES 3.0 context: " << SDL_GetError();
        SDL_GL_MakeCurrent(test::OffscreenGl::window, test::OffscreenGl::context);
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        ASSERT_TRUE(ui.init(test::testFontPath()));
        using S = SpriteRegistry::Shape;
        ui.sprites().add("ScopeOverlay", S::scope);
        ui.sprites().add("Crosshair", S::crosshair);
        ui.sprites().add("Panel", S::panel);
        ui.sprites().add("Shootbtn", S::circle, 1);

        resize(W, H);
        hud = &canvas("HUD");
        hud->get<Canvas>()->referenceResolution = {W, H}; // one canvas unit is one pixel
    }
    void TearDown() override {
        GlTextures::clear();
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colour) glDeleteRenderbuffers(1, &colour);
    }

    Image& image(SceneObject& parent, Vec2 centre, Vec2 size, glm::vec4 c, const std::string& sprite = "") {
        Image& i = *imageAt("Image", parent, centre, size).get<Image>();
        i.color = c;
        i.sprite = sprite;
        return i;
    }

    void render(glm::vec4 clear = black) {
        frame();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, W, H);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.draw(W, H);
        pixels.assign(static_cast<std::size_t>(W) * H * 4, 0);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The pixel at x right and y up from the bottom-left corner.
    glm::ivec4 at(int x, int y) const {
        const auto* p = &pixels[(static_cast<std::size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    glm::ivec4 at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Pixels in [x0, x1) x [y0, y1) that pass `test`.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(glm::ivec4)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    static bool lit(glm::ivec4 p) { return p.r + p.g + p.b > 0; }

    static void expectColour(glm::ivec4 actual, glm::vec4 expected, int tolerance = 2) {
        glm::ivec4 want = glm::ivec4(glm::round(expected * 255.0f));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], want[k], tolerance) << "channel " << k;
    }

    GLuint fbo = 0;
    GLuint colour = 0;
    UiRenderer ui;
    SceneObject* hud = nullptr;
    std::vector<unsigned char> pixels;
};

} // namespace

TEST_F(UiRendererTest, AnImageFillsExactlyItsRectInItsColour) {
    const glm::vec4 teal{0.2f, 0.6f, 1.0f, 1.0f};
    image(*hud, {100, 60}, {80, 40}, teal); // x 60..140, y 40..80
    render();
    EXPECT_EQ(ui.drawCalls(), 1);
    for (Vec2 p : {Vec2{100, 60}, Vec2{60, 40}, Vec2{139, 79}, Vec2{60, 79}, Vec2{139, 40}})
        expectColour(at(p), teal);
    EXPECT_EQ(count(0, 0, W, H, lit), 80 * 40);
    EXPECT_EQ(count(0, 0, W, H, [](glm::ivec4 p) { return lit(p) && (p.r != 51 || p.b != 255); }), 0);
}

TEST_F(UiRendererTest, CanvasGroupsAndCrossFadesScaleTheAlpha) {
    SceneObject& group = element("Group", *hud, {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)});
    auto& g = group.add<CanvasGroup>();
    g.alpha = 0.5f;
    image(group, {80, 90}, {40, 40}, {1, 0, 0, 1});
    Image& faded = image(group, {240, 90}, {40, 40}, {0, 1, 0, 1});
    faded.setAlpha(0.5f);
    render();
    expectColour(at(80, 90), {0.5f, 0, 0, 1});
    expectColour(at(240, 90), {0, 0.25f, 0, 1}); // group and cross-fade multiply

    g.alpha = 0.0f;
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), 0);
}

TEST_F(UiRendererTest, ADisabledButtonIsTintedByItsState) {
    Image& i = image(*hud, {160, 90}, {40, 40}, white);
    auto& button = i.object().add<Button>();
    render();
    expectColour(at(160, 90), white); // normal tint is white
    button.interactable = false;
    render();
    expectColour(at(160, 90), glm::vec4(0.78f * 0.5f)); // disabled: 0.78 grey at half alpha over black
}

TEST_F(UiRendererTest, AHalfFilledBarCoversHalfItsWidth) {
    Image& bar = image(*hud, {160, 90}, {200, 20}, white); // x 60..260
    bar.type = Image::Type::filled;
    bar.fillMethod = Image::FillMethod::horizontal;
    bar.setFillAmount(0.5f);
    render();
    EXPECT_EQ(count(60, 80, 160, 100, lit), 100 * 20);
    EXPECT_EQ(count(160, 0, W, H, lit), 0);

    bar.setFillAmount(0.0f);
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), 0);
    bar.setFillAmount(1.0f);
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), 200 * 20);
}

TEST_F(UiRendererTest, FillsCutFromTheirOriginInTheirDirection) {
    using M = Image::FillMethod;
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 filled; // offsets from the image centre
        Vec2 empty;
    };
    const Case cases[] = {
        {M::horizontal, 0, true, 0.5f, {-30, 0}, {30, 0}},
        {M::horizontal, 1, true, 0.5f, {30, 0}, {-30, 0}},
        {M::vertical, 0, true, 0.5f, {0, -30}, {0, 30}},
        {M::vertical, 1, true, 0.5f, {0, 30}, {0, -30}},
        {M::radial360, 0, true, 0.5f, {-30, 0}, {30, 0}},  // from the bottom, clockwise through the left
        {M::radial360, 0, false, 0.5f, {30, 0}, {-30, 0}}, // and back the other way
        {M::radial360, 2, true, 0.25f, {20, 30}, {-20, 30}},
        {M::radial180, 0, true, 0.5f, {-30, -20}, {30, -20}},
        {M::radial90, 0, true, 0.5f, {-30, 30}, {30, -30}},
    };
    Image& img = image(*hud, {160, 90}, {100, 100}, white);
    img.type = Image::Type::filled;
    const Vec2 centre{160, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << (c.clockwise ? " cw" : " ccw"));
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.setFillAmount(c.amount);
        render();
        EXPECT_TRUE(lit(at(centre + c.filled)));
        EXPECT_FALSE(lit(at(centre + c.empty)));
        // About `amount` of the square shows, whatever the method.
        EXPECT_NEAR(count(110, 40, 210, 140, lit), c.amount * 100 * 100, 300);
    }
}

TEST_F(UiRendererTest, TextInkStaysInsideItsRect) {
    SceneObject& o = element("Label", *hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {160, 90}, {200, 60}});
    Text& label = o.add<Text>("Hello hunter");
    label.fontSize = 24;
    label.alignment = Text::Alignment::middleCenter;
    render();
    int inside = count(60, 60, 260, 120, lit);
    EXPECT_GT(inside, 150);
    EXPECT_EQ(count(0, 0, W, H, lit), inside);
    // Centred: about as much ink left of the middle as right of it.
    int left = count(60, 60, 160, 120, lit);
    EXPECT_NEAR(left, inside - left, inside / 5);

    // Too long for one line: wrapped onto more rows, still inside the rect.
    label.text = "Hunt the deer before night falls";
    label.alignment = Text::Alignment::upperLeft;
    o.get<RectTransform>()->sizeDelta = {120, 80}; // x 100..220, y 50..130
    render();
    int rows = 0;
    for (int y = 0; y < H; ++y)
        rows += count(0, y, W, y + 1, lit) > 0 ? 1 : 0;
    EXPECT_GT(rows, 32); // more than one line of 24-unit text
    EXPECT_EQ(count(0, 0, W, H, lit), count(100, 50, 220, 130, lit));
    EXPECT_GT(count(100, 90, 160, 130, lit), count(160, 50, 220, 90, lit)); // starts at the top left
}

TEST_F(UiRendererTest, HigherSortOrderCanvasesDrawOver) {
    SceneObject& over = canvas("Over", 1);
    over.get<Canvas>()->referenceResolution = {W, H};
    SceneObject& under = canvas("Under", 0); // later in the hierarchy, but lower order
    under.get<Canvas>()->referenceResolution = {W, H};
    image(over, {160, 90}, {60, 60}, {1, 0, 0, 1});
    image(under, {160, 90}, {60, 60}, {0, 0, 1, 1});
    render();
    expectColour(at(160, 90), {1, 0, 0, 1});
    over.get<Canvas>()->sortOrder = -1;
    render();
    expectColour(at(160, 90), {0, 0, 1, 1});
}

TEST_F(UiRendererTest, AnImageNamingASharedTextureShowsIt) {
    const unsigned char green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    image(*hud, {100, 90}, {60, 60}, white, "MiniMap");
    render();
    expectColour(at(100, 90), white); // nothing registered yet: a plain rectangle in the image colour

    GlTextures::set("MiniMap", texture, {2, 2});
    SceneObject& label = element("Label", *hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {240, 150}, {120, 40}});
    label.add<Text>("Map");
    image(*hud, {240, 90}, {40, 40}, {1, 0, 0, 1}); // a plain quad after the text: same texture, own shape
    render();
    expectColour(at(100, 90), {0, 1, 0, 1});
    expectColour(at(240, 90), {1, 0, 0, 1});
    EXPECT_EQ(ui.drawCalls(), 3); // the map's texture, the font's glyphs, the plain quad
    glDeleteTextures(1, &texture);
}

TEST_F(UiRendererTest, TheScopeOverlayIsBlackAroundAClearLens) {
    image(*hud, {160, 90}, {W, H}, white, "ScopeOverlay");
    render(white);
    for (Vec2 corner : {Vec2{1, 1}, Vec2{W - 2, 1}, Vec2{1, H - 2}, Vec2{W - 2, H - 2}})
        expectColour(at(corner), black);
    expectColour(at(160, 90), white);           // the aimed point stays visible
    expectColour(at(160 + 25, 90 + 25), white); // between the reticle lines
    EXPECT_LT(at(160 + 40, 90).r, 128);         // on the reticle
}

TEST_F(UiRendererTest, TheScopeCircleAndReticleStayWholeOnADarkNight) {
    image(*hud, {160, 90}, {W, H}, white, "ScopeOverlay");
    render(black); // the world behind the lens is as dark as the blackness around it
    const int radius = static_cast<int>(0.96f * 0.5f * H);
    // The lens's rim reads all round the circle.
    for (int deg = 0; deg < 360; deg += 30) {
        SCOPED_TRACE(deg);
        const float a = glm::radians(static_cast<float>(deg));
        const glm::ivec4 p = at(160 + static_cast<int>(std::round(radius * std::cos(a))),
                                90 + static_cast<int>(std::round(radius * std::sin(a))));
        EXPECT_GT(p.r + p.g + p.b, 3 * 40);
    }
    // Each arm of the reticle shows by its pale edge beside the dark line.
    for (Vec2 beside :
         {Vec2{160 + 40, 90 + 2}, Vec2{160 - 40, 90 + 2}, Vec2{160 + 2, 90 + 40}, Vec2{160 + 2, 90 - 40}}) {
        SCOPED_TRACE(std::to_string(beside.x) + "," + std::to_string(beside.y));
        EXPECT_GT(at(beside).g, 60);
    }
    expectColour(at(160, 90), black); // the aimed point itself stays clear
}

TEST_F(UiRendererTest, EachPictogramDrawsItsOwnShapeWithADarkOutline) {
    using Y = SpriteRegistry::Symbol;
    const Y symbols[] = {Y::bullet,  Y::sight, Y::jumpUp, Y::crouchDown,   Y::eye,
                         Y::pause,   Y::coin,  Y::heart,  Y::chevronRight, Y::chevronLeft,
                         Y::pointer, Y::home,  Y::play};
    std::vector<std::vector<bool>> masks;
    for (Y symbol : symbols) {
        SCOPED_TRACE(static_cast<int>(symbol));
        ui.sprites().add("Pictogram", symbol);
        Image& icon = image(*hud, {90, 90}, {120, 120}, white, "Pictogram");
        render(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)); // mid grey: both the light body and the dark rim differ
        int covered = 0, dark = 0;
        std::vector<bool> mask;
        for (int y = 30; y < 150; ++y)
            for (int x = 30; x < 150; ++x) {
                const glm::ivec4 p = at(x, y);
                const bool grey = std::abs(p.r - 128) + std::abs(p.g - 128) + std::abs(p.b - 128) < 24;
                dark += p.r + p.g + p.b < 3 * 80 ? 1 : 0;
                covered += grey ? 0 : 1;
                mask.push_back(!grey);
            }
        EXPECT_GT(covered, 800) << "a pictogram covers a fair part of its box";
        EXPECT_GT(dark, 40) << "its outline";
        for (const auto& other : masks) {
            std::size_t same = 0;
            for (std::size_t k = 0; k < mask.size(); ++k)
                same += mask[k] == other[k] ? 1 : 0;
            EXPECT_LT(same, mask.size() * 97 / 100) << "two pictograms draw alike";
        }
        masks.push_back(std::move(mask));
        engine.destroy(icon.object());
        frame();
    }
}

TEST_F(UiRendererTest, AFrameIsAnOpaquePanelInALightRimAndItsRimAloneLeavesTheMiddleClear) {
    ui.sprites().add("Frame", SpriteRegistry::Shape::frame);
    ui.sprites().add("Rim", SpriteRegistry::Shape::frame, 1);
    image(*hud, {80, 90}, {120, 120}, white, "Frame");
    image(*hud, {240, 90}, {120, 120}, white, "Rim");
    render(white);
    const glm::ivec4 body = at(80, 90), clear = at(240, 90);
    EXPECT_LT(body.r + body.g + body.b, 3 * 60) << "the body hides the white behind it";
    expectColour(clear, white);
    for (Vec2 rim : {Vec2{80, 90 + 58}, Vec2{240, 90 + 58}, Vec2{240 - 58, 90}}) {
        const glm::ivec4 p = at(rim);
        EXPECT_GT(p.r, p.b + 40) << "gold at " << rim.x << "," << rim.y;
    }
}

TEST_F(UiRendererTest, ASpriteDrawsTheShapeItsIdIsRegisteredWithNotOneItsNameSuggests) {
    Image& img = image(*hud, {160, 90}, {W, H}, white, "ScopeLikeName");
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), W * H); // unknown: a plain rectangle

    ui.sprites().add("ScopeLikeName", SpriteRegistry::Shape::scope);
    render(white);
    expectColour(at(1, 1), black);
    expectColour(at(160, 90), white);

    img.sprite = "Lens";
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), W * H);
    ui.sprites().add("Lens", SpriteRegistry::Shape::scope);
    render(white);
    expectColour(at(W - 2, H - 2), black);
}

TEST_F(UiRendererTest, TheCrosshairDrawsInItsColourAroundAGap) {
    const glm::vec4 red{1, 0, 0, 1};
    image(*hud, {160, 90}, {64, 64}, red, "Crosshair");
    render();
    expectColour(at(160 + 20, 90), red);
    expectColour(at(160, 90 - 20), red);
    EXPECT_FALSE(lit(at(160 + 5, 90 + 5)));   // the gap
    EXPECT_FALSE(lit(at(160 + 20, 90 + 20))); // between the arms
}

TEST_F(UiRendererTest, TheInterfaceIsScaledToTheScreenAndTheFramebuffer) {
    // A layout made for twice the screen size shows at half size.
    hud->get<Canvas>()->referenceResolution = {2 * W, 2 * H};
    Image& img = image(*hud, {200, 120}, {80, 40}, white); // canvas units: x 160..240, y 100..140
    render();
    EXPECT_EQ(count(80, 50, 120, 70, lit), 40 * 20);
    EXPECT_EQ(count(0, 0, W, H, lit), 40 * 20);

    // A framebuffer with twice the pixels of the screen the layout is made for (a high-density window).
    hud->get<Canvas>()->referenceResolution = {W / 2, H / 2};
    resize(W / 2, H / 2);
    img.rectTransform()->sizeDelta = {40, 20};
    img.rectTransform()->setAnchoredPosition({40, 30}); // x 20..60, y 20..40 on the screen
    render();
    EXPECT_EQ(count(40, 40, 120, 80, lit), 80 * 40);
    EXPECT_EQ(count(0, 0, W, H, lit), 80 * 40);
}

TEST_F(UiRendererTest, AHudOfManyElementsTakesACallPerRunOfOneShape) {
    // Twelve buttons, then twelve labels: each shape's own shader draws its run in one call.
    for (int i = 0; i < 12; ++i)
        image(*hud, {20.0f + 24.0f * i, 40}, {20, 20}, white, "Shootbtn");
    for (int i = 0; i < 12; ++i) {
        SceneObject& o =
            element("Label", *hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {20.0f + 24.0f * i, 100}, {24, 30}});
        o.add<Text>(std::to_string(i));
    }
    render();
    EXPECT_EQ(ui.drawCalls(), 2);
    EXPECT_GT(count(0, 0, W, H, lit), 0);
    hud->setActive(false);
    render();
    EXPECT_EQ(ui.drawCalls(), 0); // nothing to draw, no call
    EXPECT_EQ(count(0, 0, W, H, lit), 0);
}

TEST_F(UiRendererTest, ARotatedOrScaledElementIsDrawnAlongItsCorners) {
    Image& bar = image(*hud, {160, 90}, {80, 20}, white);
    bar.transform().setLocalEulerAngles({0, 0, 90});
    render();
    EXPECT_EQ(count(150, 50, 170, 130, lit), 20 * 80); // standing upright now
    EXPECT_EQ(count(0, 0, W, H, lit), 20 * 80);

    bar.transform().setLocalEulerAngles({0, 0, 0});
    bar.transform().setLocalScale({0.5f, 2.0f, 1.0f});
    render();
    EXPECT_EQ(count(140, 70, 180, 110, lit), 40 * 40);
    EXPECT_EQ(count(0, 0, W, H, lit), 40 * 40);
}

namespace {

// A picture of `width` x `height` pixels, rows from the top, filled from `colours` (one RGB a pixel).
std::shared_ptr<const Picture> pictureOf(int width, int height, const std::vector<glm::vec3>& colours) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    for (glm::vec3 c : colours)
        for (float channel : {c.r, c.g, c.b, 1.0f})
            picture->rgba.push_back(static_cast<std::uint8_t>(std::lround(channel * 255.0f)));
    return picture;
}

const glm::vec3 red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, yellow{1, 1, 0};

} // namespace

TEST_F(UiRendererTest, APictureSpriteIsDrawnTheRightWayUpAndTintedByTheImageColour) {
    // Red and green on top, blue and yellow below.
    ui.sprites().addPicture("Ad", pictureOf(2, 2, {red, green, blue, yellow}));
    Image& ad = image(*hud, {100, 90}, {80, 80}, white, "Ad"); // x 60..140, y 50..130
    render();
    // Near the corners each pixel's colour is unmixed, whatever the filtering.
    expectColour(at(65, 125), glm::vec4(red, 1));
    expectColour(at(135, 125), glm::vec4(green, 1));
    expectColour(at(65, 55), glm::vec4(blue, 1));
    expectColour(at(135, 55), glm::vec4(yellow, 1));
    EXPECT_EQ(count(0, 0, W, H, lit), 80 * 80);

    ad.color = {0.5f, 1.0f, 1.0f, 1.0f};
    render();
    expectColour(at(65, 125), {0.5f, 0, 0, 1});
    expectColour(at(135, 55), {0.5f, 1, 0, 1});
}

TEST_F(UiRendererTest, AReplacedPictureIsUploadedAgainAndAShapeTakesItsPlace) {
    ui.sprites().addPicture("Ad", pictureOf(1, 1, {red}));
    image(*hud, {100, 90}, {40, 40}, white, "Ad");
    render();
    expectColour(at(100, 90), glm::vec4(red, 1));

    // The same size again: only the version tells the renderer the pixels changed.
    ui.sprites().addPicture("Ad", pictureOf(1, 1, {green}));
    render();
    expectColour(at(100, 90), glm::vec4(green, 1));

    ui.sprites().addPicture("Ad", pictureOf(2, 1, {blue, blue}));
    render();
    expectColour(at(100, 90), glm::vec4(blue, 1));

    ui.sprites().add("Ad", SpriteRegistry::Shape::plain);
    render();
    expectColour(at(100, 90), white);
}

TEST_F(UiRendererTest, PicturesKeepTheDrawingOrderOfTheElementsAroundThem) {
    ui.sprites().addPicture("First", pictureOf(1, 1, {red}));
    ui.sprites().addPicture("Second", pictureOf(1, 1, {green}));
    image(*hud, {100, 90}, {60, 60}, white);              // under the first picture
    image(*hud, {110, 90}, {60, 60}, white, "First");     // x 80..140
    image(*hud, {130, 90}, {60, 60}, white, "Second");    // x 100..160, over the first
    image(*hud, {150, 90}, {20, 20}, glm::vec4(blue, 1)); // over the second
    render();
    expectColour(at(75, 90), white);
    expectColour(at(90, 90), glm::vec4(red, 1));
    expectColour(at(130, 90), glm::vec4(green, 1));
    expectColour(at(150, 90), glm::vec4(blue, 1));
    EXPECT_EQ(ui.drawCalls(), 4); // in order: plain, picture, picture, plain
}

TEST_F(UiRendererTest, APictureThatPreservesItsAspectIsShrunkToItsProportions) {
    ui.sprites().addPicture("Wide", pictureOf(2, 1, {red, green}));
    Image& wide = image(*hud, {100, 90}, {80, 80}, white, "Wide");
    wide.preserveAspect = true;
    render();
    EXPECT_EQ(count(0, 0, W, H, lit), 80 * 40);
    expectColour(at(70, 90), glm::vec4(red, 1));
    expectColour(at(130, 90), glm::vec4(green, 1));
    EXPECT_FALSE(lit(at(100, 125)));
}
