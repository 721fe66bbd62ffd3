/*
 * Checks the alpha of UI graphics: how cross fades change it over time and how it combines with
 * the colour and the canvas groups above. The fixture builds a canvas with an image and a text,
 * and the tests start fades on them and step frames, with 60 frames to a second. The fade alpha is
 * kept apart from the colour, and the two meet in the effective alpha. Copying and the limits of
 * an image's fill are covered as well.
 */
#include "UiWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

class GraphicTest : public UiWorld {
protected:
    // The references and pointers are borrowed from the engine's scene, which the base class sets
    // up before this runs. hud comes first because the other elements are placed under it.
    GraphicTest() : hud(canvas("HUD")) {
        logo = imageAt("Logo", hud, {640, 360}).get<Image>();
        label = &element("Label", hud).add<Text>("Tap to start");
        frame();
    }
    SceneObject& hud;
    Image* logo = nullptr;
    Text* label = nullptr;
};

} // namespace

TEST_F(GraphicTest, ARealTimeCrossFadeRunsWhileTheGameIsPaused) {
    engine.setTimeScale(0.0f);
    logo->crossFadeAlpha(0.0f, 1.0f, true);
    label->crossFadeAlpha(0.0f, 0.5f, true);
    frames(30);
    // Half of the 1 s fade, while the label's 0.5 s fade has just ended in the same frames.
    EXPECT_NEAR(logo->alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(label->alpha(), 0.0f, 1e-6f);
    EXPECT_FALSE(label->isFading());
    EXPECT_TRUE(logo->isFading());
    frames(30);
    EXPECT_FLOAT_EQ(logo->alpha(), 0.0f);
    EXPECT_FALSE(logo->isFading());
    EXPECT_EQ(logo->color, glm::vec4(1.0f)); // the colour itself is left alone
}

TEST_F(GraphicTest, AGameTimeCrossFadeFollowsTheTimeScale) {
    engine.setTimeScale(0.0f);
    logo->crossFadeAlpha(0.0f, 1.0f, false);
    frames(61);
    EXPECT_FLOAT_EQ(logo->alpha(), 1.0f);
    engine.setTimeScale(0.5f);
    // One second of frames at half speed is 0.5 s of game time, so half the fade is left. The
    // paused frames before did not use up any of it.
    frames(60);
    EXPECT_NEAR(logo->alpha(), 0.5f, 1e-4f);
}

TEST_F(GraphicTest, AFadeStartsFromTheCurrentAlphaAndCanBeCutShort) {
    logo->crossFadeAlpha(0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(logo->alpha(), 0.0f); // a zero duration sets it at once
    logo->crossFadeAlpha(1.0f, 1.0f, true);
    frames(15);
    EXPECT_NEAR(logo->alpha(), 0.25f, 1e-4f);
    // The new fade replaces the running one and starts from 0.25, where that one had got to. The
    // 15 frames below are its full 0.25 s.
    logo->crossFadeAlpha(0.0f, 0.25f, true);
    frames(15);
    EXPECT_NEAR(logo->alpha(), 0.0f, 1e-5f);
    logo->crossFadeAlpha(1.0f, 1.0f, true);
    // Setting the alpha directly ends the fade; otherwise the next frame would overwrite 0.6.
    logo->setAlpha(0.6f);
    frames(10);
    EXPECT_FLOAT_EQ(logo->alpha(), 0.6f);
}

TEST_F(GraphicTest, AnInactiveGraphicsFadeWaits) {
    logo->crossFadeAlpha(0.0f, 1.0f, true);
    logo->object().setActive(false);
    frames(60);
    // Even a real-time fade makes no progress while its object is inactive.
    EXPECT_FLOAT_EQ(logo->alpha(), 1.0f);
}

TEST_F(GraphicTest, EffectiveAlphaMultipliesColourFadeAndEveryGroupAbove) {
    SceneObject& page = element("page", hud);
    SceneObject& row = element("row", page);
    Image& icon = *imageAt("icon", row, {50, 50}).get<Image>();
    icon.color.a = 0.8f;
    icon.setAlpha(0.5f);
    page.add<CanvasGroup>().alpha = 0.5f;
    auto& own = row.add<CanvasGroup>();
    own.alpha = 0.5f;
    // 0.8 of the colour, 0.5 of the fade and 0.5 for each of the two groups give 0.1.
    EXPECT_NEAR(icon.effectiveAlpha(), 0.8f * 0.5f * 0.5f * 0.5f, 1e-6f);
    own.ignoreParentGroups = true;
    // The row's group shuts out those above it but still counts itself, so the page's factor drops
    // out and 0.2 remains.
    EXPECT_NEAR(icon.effectiveAlpha(), 0.8f * 0.5f * 0.5f, 1e-6f);
    own.setEnabled(false);
    // A disabled group loses both its alpha and its power to shut out the others. The page's 0.5
    // takes the place of the row's, so the product is 0.2 again.
    EXPECT_NEAR(icon.effectiveAlpha(), 0.8f * 0.5f * 0.5f, 1e-6f);
}

TEST_F(GraphicTest, AnImagesFillStaysBetweenZeroAndOne) {
    logo->type = Image::Type::filled;
    logo->setFillAmount(0.4f);
    EXPECT_FLOAT_EQ(logo->fillAmount(), 0.4f);
    logo->setFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(logo->fillAmount(), 0.0f);
    logo->setFillAmount(3.0f);
    EXPECT_FLOAT_EQ(logo->fillAmount(), 1.0f);
}

TEST_F(GraphicTest, ACopyTakesTheAlphaButNotTheFade) {
    logo->crossFadeAlpha(0.0f, 1.0f, true);
    frames(30);
    SceneObject& copy = engine.copyOf(logo->object(), &hud);
    Image& c = *copy.get<Image>();
    // The copy takes the alpha as it stands in mid-fade, and with no fade of its own it keeps that
    // value in later frames.
    EXPECT_NEAR(c.alpha(), 0.5f, 1e-4f);
    EXPECT_FALSE(c.isFading());
    frames(10);
    EXPECT_NEAR(c.alpha(), 0.5f, 1e-4f);
}
