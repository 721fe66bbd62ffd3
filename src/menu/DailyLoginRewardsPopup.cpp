/*
 * Builds the reward cards and pays a claim. Initialize drops the old cards, copies the template
 * for each reward day, lays the copies out in centred rows and calls showStatus, which gives only
 * the current day's button a listener. That listener passes its day and date to
 * OnClaimButtonClick, which checks them against the shared config record, saves the claim, marks
 * the card and opens the collected panel. Day numbers start at 1, card and data indices at 0.
 */
#include "menu/DailyLoginRewardsPopup.h"

#include "cloud/CloudController.h"
#include "menu/DayItem.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DailyLoginRewardsConfig.h"
#include "state/GameEnumsData.h"

#include <algorithm>

namespace zeph::Adsetup {

namespace {

void write(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

} // namespace

// The card springs open from a little smaller than its size.
void DailyLoginRewardsPopup::onEnable() {
    if (SceneObject* card = panel.get()) {
        // A popup reopened during its entrance would otherwise start from a half-grown card.
        Tween::cancel(*card);
        card->transform().setLocalScale(Vec3(1.0f));
        Tween::scaleFrom(*card, Vec3(0.7f), 0.35f).ease(Ease::easeOutBack);
    }
}

void DailyLoginRewardsPopup::references(RefList& refs) {
    refs.remap(dayItem, parent, title, description, coisText, rewardCollectedObj, continueButton, panel);
    refs.clear(entries_);
}

void DailyLoginRewardsPopup::clearEntries() {
    for (const Ref<DayItem>& entry : entries_)
        if (DayItem* e = entry.get()) object().engine().destroy(e->object());
    entries_.clear();
}

void DailyLoginRewardsPopup::Initialize(DailyLoginRewardsConfig* config, std::function<void(int)> callback) {
    rewardCallback = std::move(callback);
    dailyRewardsConfig = config;
    // Done before the null check, so a call without a config still removes the old cards.
    clearEntries();
    if (SceneObject* collected = rewardCollectedObj.get()) collected->setActive(false);
    if (!config) return;
    write(title, config->title);
    write(description, config->description);

    SceneObject* from = dayItem.get();
    SceneObject* under = parent.get();
    if (!from || !under) {
        Log::error("[DailyLoginRewards] the popup has no day entry or no place for the entries");
        return;
    }
    const int count = config->dayCount();
    const int current = config->GetCurrentDay();
    // At least one column, so that no days, or entriesPerRow at 0, cannot cause a division by
    // zero. The row count rounds up: 10 days at 7 per row give (10 + 6) / 7 = 2 rows.
    const int columns = std::max(1, std::min(count, entriesPerRow));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        SceneObject& copy = object().engine().copyOf(*from, under);
        copy.name = "Day" + std::to_string(i + 1);
        copy.transform().setLocalScale(Vec3(1.0f));
        if (auto* rect = copy.get<RectTransform>()) {
            // The last row is centred on its own when it is not full.
            const int row = i / columns;
            // With 10 days in 7 columns the second row holds min(7, 10 - 7) = 3 cards, at x =
            // -160, 0 and 160 with the default step. The two rows lie at y = 135 and -135.
            const int inRow = std::min(columns, count - row * columns);
            const float x =
                (static_cast<float>(i % columns) - 0.5f * static_cast<float>(inRow - 1)) * entryStep.x;
            const float y = (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * entryStep.y;
            rect->setAnchoredPosition({x, y});
        }
        // The template is kept hidden, so each copy has to be switched on.
        copy.setActive(true);
        DayItem* entry = copy.get<DayItem>();
        if (!entry) continue;
        entries_.emplace_back(entry);
        showStatus(*entry, i, current);
    }
}

void DailyLoginRewardsPopup::showStatus(DayItem& entry, int index, int current) {
    const DailyLoginRewardsConfig& config = *dailyRewardsConfig;
    const DailyRewardsConfigData& day = config.data[static_cast<std::size_t>(index)];
    // Only the button of the day on offer acts.
    Button* button = entry.claimButton.get();
    // This runs again on a card that was just claimed, whose old listener must go.
    if (button) button->onClick.removeAllListeners();
    if (index < current) {
        entry.Initialize(day, CLAIMED, config.claimedBtnSprite);
        if (SceneObject* tick = entry.tickObj.get()) tick->setActive(true);
    } else if (index == current) {
        entry.Initialize(day, CLAIM, config.claimBtnSprite);
        if (SceneObject* glow = entry.glowObj.get()) glow->setActive(true);
        // Day and date are captured by value: a tap left over from an earlier offer no longer
        // matches the record and pays nothing. The Ref covers a popup that is gone by the time of
        // the tap.
        if (button)
            button->onClick.addListener(
                [ref = Ref<DailyLoginRewardsPopup>(this), day = index + 1, offered = config.presentDay] {
                    if (DailyLoginRewardsPopup* popup = ref.get()) popup->OnClaimButtonClick(day, offered);
                });
    } else {
        entry.Initialize(day, TOMORROW, config.tomorrowBtnSprite);
    }
}

void DailyLoginRewardsPopup::OnClaimButtonClick(int day, const std::string& presentDay) {
    DailyLoginRewardsConfig* config = dailyRewardsConfig;
    // One payment per offer: the offer must still stand, for this date, and not have been taken.
    if (!config || presentDay.empty() || config->presentDay != presentDay || day < 1 ||
        day > config->dayCount() || GameEnumsData::PREVIOUS_DAY.get() == presentDay) {
        Log::info("[DailyLoginRewards] no reward on offer for day " + std::to_string(day));
        return;
    }
    Log::info("Click button of day : " + std::to_string(day));
    const int reward = config->data[static_cast<std::size_t>(day - 1)].rewards;
    {
        // The callback has to run before the commit, or its coins would not be saved together with
        // the date and the index.
        PreferenceStore::Batch claim(PreferenceStore::global());
        GameEnumsData::PREVIOUS_DAY = presentDay;
        // Since day counts from 1, it is already the index of the day after: claiming day 3 of 7
        // stores 3, which is day 4. Claiming day 7 wraps to 0.
        GameEnumsData::CURRENT_DAY_INDEX = day >= config->dayCount() ? 0 : day;
        if (rewardCallback) rewardCallback(reward);
        claim.commit();
    }
    config->presentDay.clear();

    // Behind the panel the day now shows as claimed, its button quiet.
    if (static_cast<std::size_t>(day - 1) < entries_.size())
        if (DayItem* entry = entries_[static_cast<std::size_t>(day - 1)].get()) {
            // With day as the current index, day - 1 lies below it, which selects the claimed look
            // and adds no listener.
            showStatus(*entry, day - 1, day);
        }
    write(coisText, std::to_string(reward) + " coins");
    if (SceneObject* collected = rewardCollectedObj.get()) collected->setActive(true);
    if (Button* button = continueButton.get()) {
        // The listener of an earlier claim would otherwise log its own day again on the same tap.
        button->onClick.removeAllListeners();
        button->onClick.addListener([ref = Ref<DailyLoginRewardsPopup>(this), day] {
            if (DailyLoginRewardsPopup* popup = ref.get()) popup->object().setActive(false);
            CloudController::logEvent("ClaimButtonClickDay_" + std::to_string(day), "DailyLoginRewardsPopup",
                                      "");
        });
    }
}

} // namespace zeph::Adsetup
