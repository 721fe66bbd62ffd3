#pragma once
// The daily check, made for one showing of the main menu page: when today's date differs from the date of
// the last claim, today's offer is put on the record and the ad manager is asked to open the popup.
//
// Dates are the device clock's ISO text ("YYYY-MM-DD"), so a change of locale or date format neither
// grants a second claim on one day nor withholds one. A date saved in any other form (an older build's)
// differs from every ISO date: it counts as a different day once, and the claim saves the ISO form.
#include <functional>
#include <string>

namespace zeph::Adsetup {

class DailyLoginRewardsConfig;
class DailyLoginRewardsPopup;

class DailyLoginRewardsManager {
public:
    std::string presentDay;
    std::string previousDay;
    DailyLoginRewardsConfig* dailyRewardConfig = nullptr;

    // Offers today's reward through the ad manager's ShowDailyRewardsPopup when it has not been claimed
    // today and there is a reward day at all; otherwise nothing shows.
    void CheckDailyLogin(DailyLoginRewardsPopup* popup, DailyLoginRewardsConfig* config,
                         std::function<void(int)> callback);
};

} // namespace zeph::Adsetup
