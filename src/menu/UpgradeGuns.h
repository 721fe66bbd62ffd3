#pragma once
// The gun shop page: one gun at a time on the 3D display, stepped through the slots with next and previous,
// bought with coins, and picked for play with select (which leads on to level selection). The slot on
// display is the process-wide current gun slot; the level plays with it when it is owned (playableGun).
//
// The shop's tables (prices, detail texts, models) are filled from the guns data by the scene, one entry
// per slot; the slot count is the price table's, and every read of a table is kept to its own size.
// Ownership is the saved "gunPurchased", one character per slot ("1" owned); a missing character (a string
// edited by hand) reads as not owned, and a purchase writes the whole string, one character for each slot.
// A purchase is one batch of the store (ownership, last purchase, balance) and is paid from the balance
// stored at the click, so coins credited while the page was open are not lost.
#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace zeph {

class Text;

class UpgradeGuns : public BehaviourOf<UpgradeGuns> {
public:
    // Slot on display (0 to 9); carried into the level as the gun in use.
    static inline int gunIndex = 0;
    // Key of the saved look-sensitivity step.
    static inline const std::string Sensitivityvalue = "Sensitivityvalue";
    // The slots of the ownership string.
    static constexpr int gunSlots = 10;
    // The gun shop page of the running menu scene; cleared when it goes.
    static inline UpgradeGuns* instance = nullptr;

    std::vector<Ref<SceneObject>> myGuns; // the display's models, by slot
    Ref<SceneObject> upgradeGunCam;       // bobs gently
    Ref<SceneObject> nextBtn, previousBtn, selectBtn, buyBtn;
    Ref<SceneObject> particleEff;
    Ref<Text> totalCoinsText, priceText;
    Ref<Text> magazineTxt, accuracyTxt, fireRateTxt, zoomTxt, gunNameTxt;

    int gunCost = 0;
    int totalCoins = 0; // the balance as last shown
    std::vector<int> gunCostArray;
    int tempLatestGunInt = 0;
    std::string gunPurchasedStr;
    std::vector<std::string> magazine, accuracy, firerate, zoom, gunName;

    UpgradeGuns();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Button handlers.
    void NextClick();
    void PreviousClick();
    void BuyButtonClick();
    void SelectClick();
    void NextBtnInteractableTrue();
    void PreviousBtnInteractableTrue();

    void BuyClick(int index);
    bool gunUnlockCheck(int index);
    void CheckBuyBtn();
    void ChangeBikeDetails();
    void UpdateCoinText();
    void ScaleGunsParent(SceneObject& gun);

    // The number of slots the shop sells.
    int slotCount() const { return static_cast<int>(gunCostArray.size()); }

    // Whether slot `index` is owned in an ownership string.
    static bool isOwned(const std::string& purchased, int index);
    // The gun a level plays with: `selected` when it is owned, else the last one bought when owned, else
    // slot 0 (owned from the start).
    static int playableGun(int selected);

private:
    void showModel(int index, bool on);
    void showButton(const Ref<SceneObject>& button, bool on);
    void changedSlot(int from);
};

} // namespace zeph
