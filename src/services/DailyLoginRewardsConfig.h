#pragma once
// The daily login reward's configuration: the popup's title and description, the pictures of the day
// buttons and the reward days in order. One built-in record (assets/configs/DailyLoginRewardsConfig.json),
// held by the ad manager; the JSON members carry the field names. Pictures are sprite ids.
#include "services/BaseConfig.h"

#include <string>
#include <vector>

namespace zeph::Adsetup {

// One reward day.
struct DailyRewardsConfigData {
    std::string dayTitle; // carried, not shown
    int day = 0;          // the number shown as "Day " followed by it
    std::string icon;     // sprite id of the day's icon
    int rewards = 0;      // coins for the day
};

class DailyLoginRewardsConfig : public BaseConfig {
public:
    int currentDay = 0;      // carried with the record; the day in play is the saved index
    std::string presentDay;  // set at run time: today's date while a claim is on offer, else empty
    std::string title;       // popup title
    std::string description; // popup description
    std::string claimBtnSprite;
    std::string claimedBtnSprite;
    std::string tomorrowBtnSprite;
    std::vector<DailyRewardsConfigData> data; // the reward days, in order

    static constexpr std::string_view configName = "DailyLoginRewardsConfig";
    std::string_view className() const override { return configName; }
    std::unique_ptr<BaseConfig> makeEmpty() const override {
        return std::make_unique<DailyLoginRewardsConfig>();
    }
    // Copies every field of a record of this class.
    void DeserializeFromJson(const std::string& json, const IConfig& loadedConfig) override;
    bool readDocument(const Json& document, std::vector<std::string>& errors, bool requireSections) override;
    Json toJson() const override;

    // The zero-based index of the day to claim next: the saved "CURRENT_DAY_INDEX", read as 0 when it lies
    // outside the reward days (the list got shorter since it was saved, or the value was damaged).
    int GetCurrentDay() const;
    int dayCount() const { return static_cast<int>(data.size()); }
};

bool readJson(JsonReader& r, const Json& j, const std::string& path, DailyRewardsConfigData& out);

} // namespace zeph::Adsetup
