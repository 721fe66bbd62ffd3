/*
 * Checks the shipped game data by loading the real catalog and comparing its guns, themes, level
 * rewards and animal kinds with values written here, so a change to that data can fail these tests
 * with no code changed.
 */
#include "AssetFolder.h"
#include "ShippedCatalog.h"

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
    // The reward list must reach the highest level number: a level 30 needs at least 30 entries.
    for (const auto& [number, level] : c.levels)
        EXPECT_LE(std::size_t(number), c.LevelRewardvalues.size()) << level.file;
}

TEST(ShippedAssets, GunSlotsComeFromTheData) {
    const auto& guns = shippedCatalog().guns;
    for (int slot = 0; slot < gunSlots; ++slot)
        EXPECT_EQ(isAssaultSlot(shippedCatalog(), slot), slot == 3 || slot == 5 || slot == 8) << slot;
    // One step past either end of 0 to gunSlots - 1 must answer false.
    EXPECT_FALSE(isAssaultSlot(shippedCatalog(), -1));
    EXPECT_FALSE(isAssaultSlot(shippedCatalog(), gunSlots));
    // Vector equality covers order and length too, so retuning one gun means editing this list.
    EXPECT_EQ(gunDamageValues(shippedCatalog()), (std::vector<int>{50, 55, 60, 40, 70, 45, 80, 90, 55, 100}));
    // Prices rise from a free first gun.
    EXPECT_EQ(guns.front().price, 0);
    for (std::size_t i = 1; i < guns.size(); ++i)
        EXPECT_GT(guns[i].price, guns[i - 1].price) << i;
}

TEST(ShippedAssets, AnimalKindsAreLookedUpByNameWithTheFirstForAnUnknownOne) {
    const GameCatalog& c = shippedCatalog();
    ASSERT_FALSE(c.animals.empty());
    // Addresses are compared, so two kinds sharing a name would fail here.
    for (const auto& kind : c.animals)
        EXPECT_EQ(&findAnimalKind(c, kind.name), &kind) << kind.name;
    EXPECT_EQ(findAnimalKind(c, "Brown bear").health, 100.0f);
    EXPECT_EQ(findAnimalKind(c, "Eagle").width, 2.0f);
    EXPECT_EQ(findAnimalKind(c, "Grey wolf").runSpeed, 12.0f);
    // The fallback depends on position: reordering the animals changes what an unknown name gets.
    EXPECT_EQ(&findAnimalKind(c, "Dragon"), &c.animals.front());
}

} // namespace
} // namespace zeph::test
