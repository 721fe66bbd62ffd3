#pragma once
// The daily-reward popup of the menu scene: every reward day in a row of cards (claimed, to claim now,
// still to come), and after a claim a panel with the coins collected and a continue button that closes it.
// The ad manager shows it and calls Initialize when the daily check finds a new day.
//
// A claim is one unit: the date, the next day's index and the coins (the callback's credit) are saved in
// one store transaction, so a game killed half-way has either paid and moved on or done neither. Each
// offer pays once: after a claim the offer is over (the record's presentDay is empty) and further taps do
// nothing until the next day's check makes a new one.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace zeph {

class Button;
class Text;

namespace Adsetup {

class DailyLoginRewardsConfig;
class DayItem;

class DailyLoginRewardsPopup : public BehaviourOf<DailyLoginRewardsPopup> {
public:
    static constexpr const char* CLAIMED = "CLAIMED";
    static constexpr const char* CLAIM = "CLAIM";
    static constexpr const char* TOMORROW = "TOMORROW";
    static std::string Claim() { return CLAIM; }

    Ref<SceneObject> dayItem; // the template of one day entry (with a DayItem), kept hidden
    Ref<SceneObject> parent;  // the container of the entries
    Ref<Text> title;
    Ref<Text> description;
    Ref<Text> coisText; // the coins collected, on the rewards-collected panel
    DailyLoginRewardsConfig* dailyRewardsConfig = nullptr;
    Ref<SceneObject> rewardCollectedObj;
    Ref<Button> continueButton;
    std::function<void(int)> rewardCallback;

    // The card that grows in as the popup opens (none: no entrance).
    Ref<SceneObject> panel;
    // The entries' layout under `parent`: centre to centre, and how many fit in a row.
    Vec2 entryStep{160.0f, 270.0f};
    int entriesPerRow = 7;

    void onEnable() override;
    void references(RefList& refs) override;

    // Shows the record's title, description and one entry per reward day (the entries of an earlier
    // showing go first), and keeps the callback that credits a claim.
    void Initialize(DailyLoginRewardsConfig* config, std::function<void(int)> callback);
    // The claim of `day` (from 1) offered for the date `presentDay`; see the top.
    void OnClaimButtonClick(int day, const std::string& presentDay);

    // The entries shown now, in day order.
    const std::vector<Ref<DayItem>>& entries() const { return entries_; }

private:
    void clearEntries();
    void showStatus(DayItem& entry, int index, int current);

    std::vector<Ref<DayItem>> entries_;
};

} // namespace Adsetup
} // namespace zeph
