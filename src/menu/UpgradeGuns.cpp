/*
 * Steps a display through the gun slots, sells them for coins and keeps the page in line with the
 * preference store. onEnable picks the opening slot; NextClick and PreviousClick move gunIndex,
 * swap the models and refresh price, buttons and details. BuyClick writes the purchase to the
 * store, after which the labels and buttons are read back from it. gunIndex is static, so it is
 * shared by the whole process and outlives the page.
 */
#include "menu/UpgradeGuns.h"

#include "menu/MenuSound.h"
#include "menu/PageHandler.h"
#include "menu/ToastManager.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/core/Transform.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "state/GameEnum.h"

#include <algorithm>

namespace zeph {

namespace {

// Gives a null pointer for an index outside the table, so tables of different lengths can be read
// with the same slot number.
template <class T> const T* entry(const std::vector<T>& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

// A label keeps its earlier text when the table has no entry for the slot.
void write(const Ref<Text>& label, const std::vector<std::string>& table, int index) {
    Text* t = label.get();
    const std::string* value = entry(table, index);
    if (t && value) t->text = *value;
}

} // namespace

UpgradeGuns::UpgradeGuns() {
    bind("NextClick", &UpgradeGuns::NextClick);
    bind("PreviousClick", &UpgradeGuns::PreviousClick);
    bind("BuyButtonClick", &UpgradeGuns::BuyButtonClick);
    bind("SelectClick", &UpgradeGuns::SelectClick);
    bind("NextBtnInteractableTrue", &UpgradeGuns::NextBtnInteractableTrue);
    bind("PreviousBtnInteractableTrue", &UpgradeGuns::PreviousBtnInteractableTrue);
    bind("CheckBuyBtn", &UpgradeGuns::CheckBuyBtn);
    bind("ChangeBikeDetails", &UpgradeGuns::ChangeBikeDetails);
    bind("UpdateCoinText", &UpgradeGuns::UpdateCoinText);
}

void UpgradeGuns::awake() {
    instance = this;
}

void UpgradeGuns::start() {
    instance = this;
    Log::info("upgrade Start::");
    auto& store = PreferenceStore::global();
    // Stores 2 only when nothing is saved yet, so an existing setting is kept.
    if (!store.hasKey(Sensitivityvalue)) store.setInt(Sensitivityvalue, 2);
    if (SceneObject* cam = upgradeGunCam.get()) {
        // The camera swings between its starting place and 0.1 above it in local space, one second
        // each way.
        const Vec3 up = cam->transform().localPosition() + Vec3(0.0f, 0.1f, 0.0f);
        Tween::move(*cam, up, 1.0f, Space::self).ease(Ease::linear).loopPingPong();
    }
}

void UpgradeGuns::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UpgradeGuns::references(RefList& refs) {
    refs.remap(myGuns, upgradeGunCam, nextBtn, previousBtn, selectBtn, buyBtn, particleEff, totalCoinsText,
               priceText, magazineTxt, accuracyTxt, fireRateTxt, zoomTxt, gunNameTxt);
}

// In "101" slots 0 and 2 are owned; slot 5 lies past the end and is not.
bool UpgradeGuns::isOwned(const std::string& purchased, int index) {
    return index >= 0 && index < static_cast<int>(purchased.size()) &&
           purchased[static_cast<std::size_t>(index)] == '1';
}

// With "1010" saved and 2 as the last unlocked, selecting 1 gives 2, while selecting 0 gives 0.
int UpgradeGuns::playableGun(int selected) {
    auto& store = PreferenceStore::global();
    const std::string owned = store.getString(GameEnum::gunPurchased, "");
    if (isOwned(owned, selected)) return selected;
    const int latest = store.getInt(GameEnum::latestGunUnlocked, 0);
    if (isOwned(owned, latest)) return latest;
    return 0;
}

void UpgradeGuns::showModel(int index, bool on) {
    const Ref<SceneObject>* model = entry(myGuns, index);
    if (model && model->get()) model->get()->setActive(on);
}

void UpgradeGuns::showButton(const Ref<SceneObject>& button, bool on) {
    if (SceneObject* b = button.get()) b->setActive(on);
}

void UpgradeGuns::onEnable() {
    UpdateCoinText();
    auto& store = PreferenceStore::global();
    gunPurchasedStr = store.getString(GameEnum::gunPurchased, "");
    if (!store.hasKey(GameEnum::latestGunUnlocked)) store.setInt(GameEnum::latestGunUnlocked, 0);
    // Hides the whole set first, or the model left on display at the last visit would stand beside
    // the one chosen below.
    for (int i = 0; i < static_cast<int>(myGuns.size()); ++i)
        showModel(i, false);
    // With five slots, a saved 4 opens on slot 4, while a saved 7 falls back to this 0.
    gunIndex = 0;
    const int latest = store.getInt(GameEnum::latestGunUnlocked, 0);
    // A saved slot the shop does not sell (edited by hand) opens on slot 0.
    if (latest > 0 && latest < slotCount()) {
        gunIndex = latest;
        showModel(gunIndex, true);
    } else {
        showModel(0, true);
        // Holds only until CheckBuyBtn below, which sets both buttons again from the saved
        // ownership.
        showButton(buyBtn, false);
        showButton(selectBtn, true);
    }
    // With five slots, slot 0 hides previous and slot 4 hides next; a single slot hides both.
    showButton(previousBtn, gunIndex > 0);
    showButton(nextBtn, gunIndex < slotCount() - 1);
    CheckBuyBtn();
    ChangeBikeDetails();
    Log::info("last bike unlocked :" + std::to_string(store.getInt(GameEnum::latestGunUnlocked, 0)));
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::upgrade, GameEnum::currentLevel.get());
}

void UpgradeGuns::changedSlot(int from) {
    showModel(gunIndex, true);
    if (SceneObject* effect = particleEff.get()) {
        // Switched off first so that switching on is a real change even when the effect is still
        // active from the last step.
        effect->setActive(false);
        effect->setActive(true);
    }
    showModel(from, false);
}

void UpgradeGuns::NextClick() {
    playButtonSound();
    if (gunIndex >= slotCount() - 1) return;
    // from keeps the slot being left, whose model changedSlot hides after showing the new one.
    const int from = gunIndex++;
    showButton(previousBtn, true);
    changedSlot(from);
    // The button goes at the end of the shorter table: with 10 prices and 8 models, on reaching
    // slot 7.
    if (gunIndex >= static_cast<int>(myGuns.size()) - 1 || gunIndex >= slotCount() - 1)
        showButton(nextBtn, false);
    CheckBuyBtn();
    ChangeBikeDetails();
    if (const Ref<SceneObject>* model = entry(myGuns, gunIndex); model && model->get())
        ScaleGunsParent(*model->get());
}

void UpgradeGuns::PreviousClick() {
    playButtonSound();
    if (gunIndex <= 0) return;
    const int from = gunIndex--;
    // After a step down there is at least one slot above, so next is shown again.
    showButton(nextBtn, true);
    Log::info("CarIndex" + std::to_string(gunIndex));
    changedSlot(from);
    if (gunIndex == 0) showButton(previousBtn, false);
    CheckBuyBtn();
    ChangeBikeDetails();
    if (const Ref<SceneObject>* model = entry(myGuns, gunIndex); model && model->get())
        ScaleGunsParent(*model->get());
}

void UpgradeGuns::ScaleGunsParent(SceneObject& gun) {
    // Starts from nothing so the model grows in; easeOutBack passes full size briefly before
    // settling at 1.
    gun.transform().setLocalScale(Vec3(0.0f));
    Tween::scale(gun, Vec3(1.0f), 0.3f).ease(Ease::easeOutBack);
}

void UpgradeGuns::CheckBuyBtn() {
    const int* cost = entry(gunCostArray, gunIndex);
    // A slot without a price shows 0 but cannot be bought for it, since BuyClick looks up the
    // table itself.
    gunCost = cost ? *cost : 0;
    if (Text* t = priceText.get()) t->text = std::to_string(gunCost);
    gunUnlockCheck(gunIndex);
}

bool UpgradeGuns::gunUnlockCheck(int index) {
    // Reads the store afresh, so a purchase made a moment ago already counts. Select and buy are
    // never shown together by this method.
    gunPurchasedStr = PreferenceStore::global().getString(GameEnum::gunPurchased, "");
    const bool owned = isOwned(gunPurchasedStr, index);
    showButton(selectBtn, owned);
    showButton(buyBtn, !owned);
    Log::info((owned ? "index in car unlockcheck is ::" : "index in car unlockcheck else is ::") +
              std::to_string(index));
    return owned;
}

void UpgradeGuns::BuyButtonClick() {
    playButtonSound();
    BuyClick(gunIndex);
}

void UpgradeGuns::BuyClick(int index) {
    auto& store = PreferenceStore::global();
    const int* cost = entry(gunCostArray, index);
    if (!cost) {
        Log::warning("BuyClick: the shop sells no slot " + std::to_string(index));
        return;
    }
    // The stored balance, not the page's copy: coins credited since the page was shown count.
    const int balance = store.getInt(GameEnum::totalCoins, 0);
    // A balance equal to the price is enough: 300 coins for a price of 300 leaves 0.
    if (balance < *cost) {
        Log::info("not enough coins: " + std::to_string(balance) + " for " + std::to_string(*cost));
        ToastManager::show("No Coins");
    } else {
        std::string owned = store.getString(GameEnum::gunPurchased, "");
        // The larger of the two counts, so each priced slot has a character. With ten slots or
        // fewer, "1" grows to "1000000000"; a longer saved string is not cut. As index has a
        // price, it is below slotCount and the write below stays inside the string.
        const auto slots = static_cast<std::size_t>(std::max(slotCount(), gunSlots));
        // One character for each slot; any the saved string lacks are not owned.
        owned.resize(std::max(owned.size(), slots), '0');
        owned[static_cast<std::size_t>(index)] = '1';
        const int left = balance - *cost;
        // Declared outside the block so the result outlives the batch, which ends before the store
        // is read again.
        bool kept = false;
        {
            PreferenceStore::Batch purchase(store);
            store.setInt(GameEnum::latestGunUnlocked, index);
            store.setString(GameEnum::gunPurchased, owned);
            store.setInt(GameEnum::totalCoins, left);
            kept = purchase.commit();
        }
        if (kept) {
            tempLatestGunInt = index;
            Log::info("latest unlocked vehicle index::" +
                      std::to_string(store.getInt(GameEnum::latestGunUnlocked, 0)));
            Log::info("you can buy");
            Log::info("totalcoins after purchase::" + std::to_string(left));
        } else {
            Log::error("BuyClick: the purchase could not be saved; nothing was bought");
        }
        // Taken from the store rather than from owned, so the page's copy does not show a gun
        // whose purchase was not saved.
        gunPurchasedStr = store.getString(GameEnum::gunPurchased, "");
    }
    // Reached after a refusal or a failed save too, so the balance and buttons follow what is
    // stored in each case.
    UpdateCoinText();
    gunUnlockCheck(index);
    Log::info("vehicleString::" + store.getString(GameEnum::gunPurchased, ""));
}

void UpgradeGuns::SelectClick() {
    if (PageHandler::instance) PageHandler::instance->Open_LevelSelection();
}

void UpgradeGuns::NextBtnInteractableTrue() {
    if (SceneObject* b = nextBtn.get())
        if (auto* button = b->get<Button>()) button->interactable = true;
}

void UpgradeGuns::PreviousBtnInteractableTrue() {
    if (SceneObject* b = previousBtn.get())
        if (auto* button = b->get<Button>()) button->interactable = true;
}

void UpgradeGuns::UpdateCoinText() {
    totalCoins = PreferenceStore::global().getInt(GameEnum::totalCoins, 0);
    if (Text* t = totalCoinsText.get()) t->text = std::to_string(totalCoins);
    Log::info("totalcoins::" + std::to_string(totalCoins));
}

void UpgradeGuns::ChangeBikeDetails() {
    // An empty magazine table leaves all five labels untouched, even if the other tables have
    // entries.
    if (magazine.empty()) return;
    write(magazineTxt, magazine, gunIndex);
    write(accuracyTxt, accuracy, gunIndex);
    write(fireRateTxt, firerate, gunIndex);
    write(zoomTxt, zoom, gunIndex);
    write(gunNameTxt, gunName, gunIndex);
}

} // namespace zeph
