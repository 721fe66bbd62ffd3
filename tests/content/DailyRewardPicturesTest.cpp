// The daily-reward popup's drawn pictures: every id the popup and the built-in record use is registered as a
// whole picture, clear where nothing is drawn, so that it sits on its card instead of in a box.
#include "content/DailyRewardPictures.h"
#include "content/GameSprites.h"

#include "platform/ui/SpriteRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeph {
namespace {

std::vector<std::string> pictureIds() {
    std::vector<std::string> ids{"DailyClaimButton", "DailyClaimedButton", "DailyTomorrowButton",
                                 "DailyGlow",        "DailyTick",          "DailyCoin"};
    for (int day = 1; day <= DailyRewardPictures::iconCount; ++day)
        ids.push_back("DailyRewardIcon" + std::to_string(day));
    return ids;
}

const std::uint8_t* pixel(const Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4u];
}

TEST(DailyRewardPictures, EachIsRegisteredWholeAndClearInItsCorners) {
    SpriteRegistry registry;
    GameSprites::registerAll(registry);
    for (const std::string& id : pictureIds()) {
        SCOPED_TRACE(id);
        const SpriteRegistry::Sprite* sprite = registry.find(id);
        ASSERT_TRUE(sprite);
        ASSERT_EQ(sprite->shape, SpriteRegistry::Shape::picture);
        const Picture& p = *sprite->picture;
        ASSERT_GT(p.width, 0);
        ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width) * p.height * 4u);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{p.width - 1, 0}, std::pair{0, p.height - 1},
                            std::pair{p.width - 1, p.height - 1}})
            EXPECT_EQ(pixel(p, x, y)[3], 0) << "corner " << x << "," << y << " is not clear";
        int drawn = 0;
        for (std::size_t i = 3; i < p.rgba.size(); i += 4)
            drawn += p.rgba[i] > 200 ? 1 : 0;
        if (id != "DailyGlow") {
            EXPECT_GT(drawn, p.width * p.height / 20) << "little is drawn";
        }
    }
    EXPECT_TRUE(DailyRewardPictures::draw("DailyRewardIcon8").rgba.empty());
    EXPECT_TRUE(DailyRewardPictures::draw("NoSuchPicture").rgba.empty());
}

// The days' icons show gold, and more of it as the week goes on.
TEST(DailyRewardPictures, TheIconsGrowGolderThroughTheWeek) {
    auto gold = [](const Picture& p) {
        int n = 0;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4)
            n += p.rgba[i + 3] > 200 && p.rgba[i] > 200 && p.rgba[i + 1] > 140 && p.rgba[i + 2] < 120 ? 1 : 0;
        return n;
    };
    int previous = 0;
    for (int day = 1; day < DailyRewardPictures::iconCount; ++day) {
        const int now = gold(DailyRewardPictures::draw("DailyRewardIcon" + std::to_string(day)));
        EXPECT_GT(now, previous) << "day " << day;
        previous = now;
    }
}

} // namespace
} // namespace zeph
