/*
 * Reads, copies and writes the daily reward record and works out which day is in play. Reading
 * goes field by field into the record, with the list of days handled by the free readJson for each
 * entry. Copying replaces the fields of an existing record in place, so pointers to that record
 * stay good. The day in play comes from the saved index and not from the record's own currentDay.
 */
#include "services/DailyLoginRewardsConfig.h"

#include "services/ConfigFields.h"
#include "state/GameEnumsData.h"

namespace zeph::Adsetup {

bool readJson(JsonReader& r, const Json& j, const std::string& path, DailyRewardsConfigData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    optionalOrNull(f, j, "dayTitle", out.dayTitle);
    f.optional("day", out.day, JsonBound::atLeast(0));
    optionalOrNull(f, j, "icon", out.icon);
    // A negative reward would take coins away on a claim.
    f.optional("rewards", out.rewards, JsonBound::atLeast(0));
    return f.done();
}

void DailyLoginRewardsConfig::DeserializeFromJson(const std::string&, const IConfig& loadedConfig) {
    // The pointer form of the cast gives null for a record of another class, which leaves this one
    // untouched.
    const auto* loaded = dynamic_cast<const DailyLoginRewardsConfig*>(&loadedConfig);
    if (!loaded) return;
    currentDay = loaded->currentDay;
    presentDay = loaded->presentDay;
    title = loaded->title;
    description = loaded->description;
    claimBtnSprite = loaded->claimBtnSprite;
    claimedBtnSprite = loaded->claimedBtnSprite;
    tomorrowBtnSprite = loaded->tomorrowBtnSprite;
    data = loaded->data;
}

// The last argument is ignored: no field here is required, so a document without a "data" list is
// still accepted.
bool DailyLoginRewardsConfig::readDocument(const Json& document, std::vector<std::string>& errors, bool) {
    JsonReader r(JsonReader::Mode::tolerant, errors);
    JsonFields f(r, document, "");
    if (!f.ok()) return false;
    f.optional("currentDay", currentDay, JsonBound::atLeast(0));
    optionalOrNull(f, document, "presentDay", presentDay);
    optionalOrNull(f, document, "title", title);
    optionalOrNull(f, document, "description", description);
    optionalOrNull(f, document, "claimBtnSprite", claimBtnSprite);
    optionalOrNull(f, document, "claimedBtnSprite", claimedBtnSprite);
    optionalOrNull(f, document, "tomorrowBtnSprite", tomorrowBtnSprite);
    optionalOrNull(f, document, "data", data);
    return f.done();
}

Json DailyLoginRewardsConfig::toJson() const {
    // Starts as an explicit array so that a record with no days is written as [] and not as null.
    Json days = Json::array();
    for (const DailyRewardsConfigData& d : data)
        days.push_back({{"dayTitle", d.dayTitle}, {"day", d.day}, {"icon", d.icon}, {"rewards", d.rewards}});
    return Json{{"currentDay", currentDay},
                {"presentDay", presentDay},
                {"title", title},
                {"description", description},
                {"claimBtnSprite", claimBtnSprite},
                {"claimedBtnSprite", claimedBtnSprite},
                {"tomorrowBtnSprite", tomorrowBtnSprite},
                {"data", days}};
}

int DailyLoginRewardsConfig::GetCurrentDay() const {
    const int stored = GameEnumsData::CURRENT_DAY_INDEX;
    // With 7 days, a saved 6 gives 6 and a saved 7 gives 0. An empty list also gives 0, which is
    // then no valid index into data, so check dayCount() before using it.
    return stored >= 0 && stored < dayCount() ? stored : 0;
}

} // namespace zeph::Adsetup
