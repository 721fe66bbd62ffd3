// The gun shop: the slot it opens on, stepping, buying (exactly the price, one coin short, a credit made
// while the page is open), ownership strings of the wrong length and each detail in its own label.
#include "MenuWorld.h"

#include "menu/ToastManager.h"
#include "platform/core/Transform.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"

#include <gtest/gtest.h>

using namespace zeph;
using namespace zeph::test;

namespace {

// Each test builds a menu with open() and then works the shop as a player would, by taps, reading
// results back from visibility, labels and the store. The helpers dereference world and
// UpgradeGuns::instance without a check, so open(), or the same steps by hand, must come first.
class GunShop : public ::testing::Test {
protected:
    // Opens the menu with these saved values and goes to the shop.
    void open(std::function<void()> before = {}) {
        // Drops the old menu before the new one is built. Assignment alone would build the second
        // while the first still lives, which matters to a test that opens the shop several times.
        world.reset();
        world = std::make_unique<MenuWorld>(shippedCatalog(), before);
        world->tap("MenuPage/ShopButton");
    }
    MenuWorld& w() { return *world; }
    UpgradeGuns& shop() { return *UpgradeGuns::instance; }
    bool shown(const std::string& name) { return w().visible("MenuCanvas/UpgradeGunsPage/" + name); }
    bool modelShown(int slot) { return w().visible("GunsUpgradeSet/DisplayGun" + std::to_string(slot)); }
    // Counts the visible models over all ten slots, so a check for 1 also catches a model left
    // showing beside the current one.
    int shownModels() {
        int n = 0;
        for (int i = 0; i < 10; ++i)
            n += modelShown(i) ? 1 : 0;
        return n;
    }
    // Steps forward only: a slot at or below the current one returns without a tap. The slot must
    // exist, since the shop stops at its last gun and the loop would then never end.
    void stepTo(int slot) {
        while (UpgradeGuns::gunIndex < slot)
            w().tap("UpgradeGunsPage/NextGunButton");
    }
    bool toastShown(const std::string& message) {
        // Only active toasts count. The message is read from the Text on a toast's first child and
        // must match in full.
        for (SceneObject* item : w().find("ToastManager")->children())
            if (item->activeSelf() && item->child(0)->get<Text>()->text == message) return true;
        return false;
    }
    int price(int slot) { return shippedCatalog().guns.at(static_cast<std::size_t>(slot)).price; }

    std::unique_ptr<MenuWorld> world;
};

TEST_F(GunShop, AFreshInstallationOpensOnSlotZeroReadyToSelect) {
    open();
    ASSERT_TRUE(UpgradeGuns::instance);
    EXPECT_EQ(UpgradeGuns::gunIndex, 0);
    EXPECT_TRUE(modelShown(0));
    EXPECT_EQ(shownModels(), 1);
    EXPECT_TRUE(shown("SelectButton"));
    EXPECT_FALSE(shown("BuyButton"));
    EXPECT_FALSE(shown("PreviousGunButton"));
    EXPECT_TRUE(shown("NextGunButton"));
    // The fallback of -1 tells a stored 2 from a missing key, so opening the shop must have
    // written the value.
    EXPECT_EQ(w().store().getInt(UpgradeGuns::Sensitivityvalue, -1), 2);
    EXPECT_TRUE(w().store().hasKey(GameEnum::latestGunUnlocked));
    EXPECT_EQ(w().text("UpgradeGunsPage/GunNameText"), shippedCatalog().guns[0].name);
}

TEST_F(GunShop, SteppingStopsAtTheLastAndTheFirstSlot) {
    open();
    w().tap("UpgradeGunsPage/PreviousGunButton"); // hidden: nothing there to tap
    // The hidden button can't be tapped, so the handler is called directly to check that it keeps
    // to slot 0 by itself.
    shop().PreviousClick();
    EXPECT_EQ(UpgradeGuns::gunIndex, 0);
    stepTo(9);
    EXPECT_FALSE(shown("NextGunButton"));
    EXPECT_TRUE(shown("PreviousGunButton"));
    shop().NextClick();
    w().play(0.5f);
    EXPECT_EQ(UpgradeGuns::gunIndex, 9);
    EXPECT_TRUE(modelShown(9));
    EXPECT_EQ(shownModels(), 1);
    // The new model grows in from nothing to its full size.
    w().tap("UpgradeGunsPage/PreviousGunButton");
    // Checked before more time is played, while slot 8's model is still growing; after half a
    // second it must be full size.
    EXPECT_LT(w().engine.find("GunsUpgradeSet/DisplayGun8")->transform().localScale().x, 1.0f);
    w().play(0.5f);
    EXPECT_NEAR(w().engine.find("GunsUpgradeSet/DisplayGun8")->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(UpgradeGuns::gunIndex, 8);
    EXPECT_TRUE(shown("NextGunButton"));
}

TEST_F(GunShop, BuyingWithExactlyThePriceOwnsTheGunAndTheShopReopensOnIt) {
    open([this] { PreferenceStore::global().setInt(GameEnum::totalCoins, price(3)); });
    stepTo(3);
    EXPECT_TRUE(shown("BuyButton"));
    EXPECT_EQ(w().text("UpgradeGunsPage/PricePanel/PriceText"), std::to_string(price(3)));
    w().tap("UpgradeGunsPage/BuyButton");
    EXPECT_EQ(w().store().getInt(GameEnum::totalCoins, -1), 0);
    // One character per slot, counted from the left: slot 0, owned from the start, and slot 3,
    // just bought, are '1'.
    EXPECT_EQ(w().store().getString(GameEnum::gunPurchased), "1001000000");
    EXPECT_EQ(w().store().getInt(GameEnum::latestGunUnlocked), 3);
    EXPECT_EQ(w().text("UpgradeGunsPage/ShopCoinsPanel/ShopCoinsText"), "0");
    EXPECT_TRUE(shown("SelectButton"));
    EXPECT_FALSE(shown("BuyButton"));
    // Next time the shop opens on the gun just bought.
    w().tap("UpgradeGunsPage/ShopBackButton");
    w().tap("MenuPage/ShopButton");
    EXPECT_EQ(UpgradeGuns::gunIndex, 3);
    EXPECT_TRUE(modelShown(3));
    EXPECT_EQ(shownModels(), 1);
    EXPECT_TRUE(shown("PreviousGunButton"));
}

TEST_F(GunShop, OneCoinShortShowsNoCoinsAndChangesNothing) {
    open([this] { PreferenceStore::global().setInt(GameEnum::totalCoins, price(2) - 1); });
    stepTo(2);
    w().tap("UpgradeGunsPage/BuyButton");
    EXPECT_TRUE(toastShown("No Coins"));
    EXPECT_EQ(w().store().getInt(GameEnum::totalCoins), price(2) - 1);
    EXPECT_EQ(w().store().getString(GameEnum::gunPurchased), "1000000000");
    EXPECT_EQ(w().store().getInt(GameEnum::latestGunUnlocked), 0);
    EXPECT_TRUE(shown("BuyButton"));
}

TEST_F(GunShop, APurchasePaysFromTheStoredBalanceSoACreditWhileTheShopIsOpenCounts) {
    open([] { PreferenceStore::global().setInt(GameEnum::totalCoins, 100); });
    stepTo(1);
    EXPECT_EQ(w().text("UpgradeGunsPage/ShopCoinsPanel/ShopCoinsText"), "100");
    AddCoins(price(1)); // a reward lands while the page shows the old balance
    // The store now holds 100 + price(1) while the label still says 100. Paying from the store
    // leaves 100 again; paying from the label's figure could not.
    w().tap("UpgradeGunsPage/BuyButton");
    EXPECT_EQ(w().store().getInt(GameEnum::totalCoins), 100);
    EXPECT_EQ(w().store().getString(GameEnum::gunPurchased), "1100000000");
    EXPECT_EQ(w().text("UpgradeGunsPage/ShopCoinsPanel/ShopCoinsText"), "100");
}

TEST_F(GunShop, AShortOwnershipStringReadsItsMissingSlotsAsNotOwnedAndAPurchaseWritesAllTen) {
    open([] {
        PreferenceStore::global().setString(GameEnum::gunPurchased, "11");
        PreferenceStore::global().setInt(GameEnum::totalCoins, 1000000);
    });
    stepTo(1);
    EXPECT_TRUE(shown("SelectButton"));
    stepTo(2);
    EXPECT_TRUE(shown("BuyButton"));
    stepTo(5);
    EXPECT_TRUE(shown("BuyButton"));
    w().tap("UpgradeGunsPage/BuyButton");
    // Slots 0 and 1 keep their '1', slot 5 gains one, and the slots the saved string lacked are
    // filled with '0'.
    EXPECT_EQ(w().store().getString(GameEnum::gunPurchased), "1100010000");
    EXPECT_TRUE(shown("SelectButton"));
}

TEST_F(GunShop, ASavedLastPurchaseOutsideTheSlotsOpensOnSlotZero) {
    // 10 is the first value past slots 0 to 9, 42 lies far beyond and -3 lies below.
    for (int latest : {10, 42, -3}) {
        SCOPED_TRACE(latest);
        open([latest] { PreferenceStore::global().setInt(GameEnum::latestGunUnlocked, latest); });
        EXPECT_EQ(UpgradeGuns::gunIndex, 0);
        EXPECT_TRUE(modelShown(0));
        EXPECT_EQ(shownModels(), 1);
        EXPECT_TRUE(shown("SelectButton"));
        EXPECT_FALSE(Log::contains("exception"));
    }
}

TEST_F(GunShop, EachDetailShowsInItsOwnLabelFromTheGunsData) {
    open();
    // Ascending order is needed because stepTo never goes back.
    for (int slot : {0, 3, 9}) {
        SCOPED_TRACE(slot);
        stepTo(slot);
        const GunData& gun = shippedCatalog().guns.at(static_cast<std::size_t>(slot));
        const std::string details = "UpgradeGunsPage/GunDetailsPanel/";
        EXPECT_EQ(w().text(details + "MagazineText"), std::to_string(gun.magazine) + " rounds");
        EXPECT_EQ(w().text(details + "AccuracyText"), std::to_string(gun.accuracy) + "%");
        EXPECT_EQ(w().text(details + "FireRateText"), std::to_string(gun.fireRate) + " rpm");
        EXPECT_EQ(w().text(details + "ZoomText").back(), 'x');
        EXPECT_EQ(w().text("UpgradeGunsPage/GunNameText"), gun.name);
        EXPECT_EQ(w().text("UpgradeGunsPage/PricePanel/PriceText"), std::to_string(gun.price));
    }
}

// The shop's tables come from the guns data: a catalogue with fewer guns sells only those, and stepping,
// prices and models stay within them.
TEST_F(GunShop, AShorterGunListBoundsEverySlot) {
    GameCatalog fewer = shippedCatalog();
    fewer.guns.resize(4);
    // Built by hand because open() always uses the shipped catalogue.
    world = std::make_unique<MenuWorld>(fewer);
    w().tap("MenuPage/ShopButton");
    // Six clicks against the three steps from slot 0 to slot 3, so the last three must do nothing.
    for (int i = 0; i < 6; ++i)
        shop().NextClick();
    EXPECT_EQ(UpgradeGuns::gunIndex, 3);
    EXPECT_FALSE(w().engine.find("GunsUpgradeSet/DisplayGun4"));
    // Asks directly for a slot beyond the four on sale. Nothing may be bought, and the ownership
    // string stays ten characters long even with the shorter list.
    shop().BuyClick(7);
    EXPECT_EQ(w().store().getString(GameEnum::gunPurchased), "1000000000");
    EXPECT_FALSE(Log::contains("exception"));
}

TEST_F(GunShop, TheDisplayCameraBobs) {
    open();
    SceneObject* bob = w().engine.find("CameraBob");
    ASSERT_TRUE(bob);
    const float start = bob->transform().localPosition().y;
    float highest = start, lowest = start;
    for (int i = 0; i < 150; ++i) {
        w().engine.frame(1.0f / 60.0f);
        highest = std::max(highest, bob->transform().localPosition().y);
        lowest = std::min(lowest, bob->transform().localPosition().y);
    }
    // The bob starts at its lowest point: it rises 0.1 above the start and doesn't dip below it.
    EXPECT_NEAR(highest - start, 0.1f, 0.01f);
    EXPECT_NEAR(lowest, start, 0.01f);
}

} // namespace
