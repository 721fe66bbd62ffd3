#include "AssetFolder.h"

#include "platform/core/Log.h"
#include "scenes/AnimalKind.h"
#include "scenes/PlayerRigBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zeph::test {
namespace {

using ::testing::IsEmpty;

TEST(ShippedAssets, LoadCleanWithTheThreeThemesAndTenGuns) {
    GameCatalog c;
    auto errors = loadGameCatalog(shippedAssetsDir(), c);
    for (const auto& e : errors)
        ADD_FAILURE() << e;
    ASSERT_EQ(c.guns.size(), std::size_t(gunSlots));
    for (const char* theme : {"forest", "snow", "desert"})
        EXPECT_NE(c.theme(theme), nullptr) << theme;
    for (const auto& [number, level] : c.levels)
        EXPECT_LE(std::size_t(number), c.LevelRewardvalues.size()) << level.file;
}

TEST(ShippedAssets, GunSlotsComeFromTheData) {
    const auto& guns = gameCatalog().guns;
    for (int slot = 0; slot < gunSlots; ++slot)
        EXPECT_EQ(isAssaultSlot(slot), slot == 3 || slot == 5 || slot == 8) << slot;
    EXPECT_FALSE(isAssaultSlot(-1));
    EXPECT_FALSE(isAssaultSlot(gunSlots));
    EXPECT_EQ(gunDamageValues(), (std::vector<int>{50, 55, 60, 40, 70, 45, 80, 90, 55, 100}));
    // Prices rise from a free first gun.
    EXPECT_EQ(guns.front().price, 0);
    for (std::size_t i = 1; i < guns.size(); ++i)
        EXPECT_GT(guns[i].price, guns[i - 1].price) << i;
}

TEST(ShippedAssets, AnimalKindsComeFromTheData) {
    const auto& kinds = AnimalKind::all();
    const auto& data = gameCatalog().animals;
    ASSERT_EQ(kinds.size(), data.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].name, data[i].name);
        EXPECT_EQ(kinds[i].runSpeed, data[i].runSpeed);
        EXPECT_EQ(kinds[i].health, data[i].health);
    }
    EXPECT_EQ(AnimalKind::find("Brown bear").health, 100.0f);
    EXPECT_EQ(AnimalKind::find("Eagle").width, 2.0f);
    EXPECT_EQ(AnimalKind::find("Grey wolf").runSpeed, 12.0f);
    EXPECT_EQ(AnimalKind::find("Dragon").name, kinds.front().name);
}

TEST(ShippedAssetsDeathTest, BrokenGameDataStopsTheGameWithEveryErrorLogged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: gameCatalog() has not loaded there
    AssetFolder assets;
    json level = baseLevel(1);
    level.erase("startPoint");
    assets.write("levels/level01.json", level);
    assets.writeText("guns.json", R"({"guns": []})");
    EXPECT_EXIT(
        {
            // The child exits inside gameCatalog(), past the folder's destructor.
            static std::string dir;
            dir = assets.dir();
            std::atexit([] { std::filesystem::remove_all(dir); });
            ::setenv("ZEPHRALLO_ASSETS", dir.c_str(), 1);
            Log::setEcho(true);
            gameCatalog();
        },
        ::testing::ExitedWithCode(1),
        "guns.json: guns: no gun(.|\n)*levels/level01.json: level 1: startPoint: missing");
}

} // namespace
} // namespace zeph::test
