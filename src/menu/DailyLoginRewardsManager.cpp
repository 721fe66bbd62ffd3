/*
 * Compares the device's date with that of the last claim and, when they differ, puts today's offer
 * on the config record and raises the ad manager's popup event. The record's presentDay is the
 * offer itself: it is emptied before the remaining checks, so an early return after that leaves no
 * offer standing.
 */
#include "menu/DailyLoginRewardsManager.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceClock.h"
#include "services/AdManager.h"
#include "services/DailyLoginRewardsConfig.h"
#include "state/GameEnumsData.h"

namespace zeph::Adsetup {

void DailyLoginRewardsManager::CheckDailyLogin(DailyLoginRewardsPopup* popup, DailyLoginRewardsConfig* config,
                                               std::function<void(int)> callback) {
    dailyRewardConfig = config;
    presentDay = DeviceClock::today();
    previousDay = GameEnumsData::PREVIOUS_DAY.get();
    Log::info("Check daily login : " + presentDay);
    if (!config) return;
    config->presentDay.clear();
    if (config->data.empty()) {
        Log::info("[DailyLoginRewards] no reward days configured");
        return;
    }
    if (previousDay == presentDay) return; // today's reward was claimed
    config->presentDay = presentDay;
    if (!AdManager::ShowDailyRewardsPopup.empty()) AdManager::ShowDailyRewardsPopup.raise(popup, callback);
}

} // namespace zeph::Adsetup
