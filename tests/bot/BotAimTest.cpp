// The bot's aim on the real look camera: it drags with its look finger, feels out the sensitivity from
// how the picture moves, and brings the view onto a point however far off it starts.
#include "app/bot/BotAim.h"
#include "app/bot/BotHands.h"
#include "app/bot/BotView.h"

#include "bot/CaseName.h"
#include "player/LookRig.h"

#include <cmath>

namespace zeph::test {
namespace {

class BotAimTest : public LookRig {
protected:
    BotAimTest() { build(); }

    // Drags toward `point` for `seconds`; the frames it took until the view stayed within `within`
    // degrees, or -1.
    int aimAt(const Vec3& point, float seconds, float within = 0.05f) {
        int onSince = -1;
        const int frameCount = static_cast<int>(seconds / frameTime);
        for (int i = 0; i < frameCount; ++i) {
            hands.beginFrame();
            aim.observe({view.yaw(), view.pitch()}, view.fieldOfView() < 50.0f);
            const Vec2 turn = view.turnTo(point);
            const Vec2 want(view.yaw() + turn.x, view.pitch() + turn.y);
            aim.dragged(hands.look(aim.dragFor(want)));
            frame();
            const Vec2 after = view.turnTo(point);
            const bool on = std::abs(after.x) < within && std::abs(after.y) < within;
            if (on && onSince < 0) onSince = i;
            if (!on) onSince = -1;
        }
        return onSince;
    }

    Vec3 pointAt(float yaw, float pitch, float distance = 50.0f) const {
        const float y = glm::radians(yaw), p = glm::radians(pitch);
        return view.eye() +
               distance * Vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    }

    BotView view{engine};
    BotHands hands{script, {1280.0f, 720.0f}};
    BotAim aim;
};

struct TurnCase {
    const char* name;
    float yaw, pitch; // of the point, degrees from the view at start
};

class BotAimTurns : public BotAimTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(BotAimTurns, TheViewSettlesOnThePoint) {
    const TurnCase& c = GetParam();
    const Vec3 point = pointAt(view.yaw() + c.yaw, c.pitch);
    const int settledAt = aimAt(point, 8.0f);
    ASSERT_GE(settledAt, 0) << c.name << ": still off by " << view.turnTo(point).x << ", "
                            << view.turnTo(point).y;
    const Vec2 off = view.turnTo(point);
    EXPECT_LT(std::abs(off.x), 0.05f) << c.name;
    EXPECT_LT(std::abs(off.y), 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BotAimTurns,
                         ::testing::Values(TurnCase{"a little right", 3.0f, 0.0f},
                                           TurnCase{"far left and up", -70.0f, 8.0f},
                                           TurnCase{"round behind", 170.0f, -5.0f},
                                           TurnCase{"down at the feet", 20.0f, -25.0f}),
                         CaseName());

TEST_F(BotAimTest, FeelsOutTheSensitivityOfTheLookCamera) {
    EXPECT_FALSE(aim.felt());
    aimAt(pointAt(view.yaw() + 40.0f, 0.0f), 2.0f);
    ASSERT_TRUE(aim.felt());
    // The look camera's own turn per pixel at its 60 degrees and sensitivity 5.
    const float truth = expectedTurn(1.0f, 60.0f, static_cast<float>(look->sensitivityGain(5)));
    EXPECT_NEAR(aim.gain(), truth, truth * 0.05f);
}

TEST_F(BotAimTest, AnotherFingerOnTheGlassHoldsTheLookFingerStill) {
    hands.beginFrame();
    hands.look({10.0f, 0.0f}); // puts the finger down
    frame();
    hands.beginFrame();
    ASSERT_TRUE(hands.tap({1100.0f, 150.0f}));
    EXPECT_EQ(hands.look({10.0f, 0.0f}), Vec2(0.0f)); // the gain would double while two fingers are down
    frame();
    hands.beginFrame(); // lifts the tap's finger
    EXPECT_EQ(hands.look({10.0f, 0.0f}), Vec2(0.0f));
    frame();
    hands.beginFrame();
    EXPECT_EQ(hands.look({10.0f, 0.0f}), Vec2(10.0f, 0.0f));
}

} // namespace
} // namespace zeph::test
