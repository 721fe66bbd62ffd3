// The configuration records: reading built-in files and served documents, the registry, copying sections.
#include "services/AdManagerConfig.h"
#include "services/ConfigRegistry.h"
#include "services/DailyLoginRewardsConfig.h"
#include "services/MenuAdUrlConfig.h"

#include "ShippedCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace zeph {
namespace {

// Records are read from JSON in two ways, by the registry from a folder of files and by
// parseConfig from a text, and are then compared field by field or as JSON again. A text that is
// refused gives a null record and at least one error that names the place, such as
// data.adToAdDelay. The later tests copy one record into another and look up the current reward
// day in the preference store. The helpers write a file or wrap parseConfig for one record class.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Passes ownership from the base pointer to one of the concrete class. The cast relies on
// parseConfig returning a record of the class of the prototype it is given. A refused text gives
// null, which stays null through release() and the cast, so callers can test the result directly.
std::unique_ptr<AdManagerConfig> served(const std::string& text, std::vector<std::string>& errors) {
    auto parsed = parseConfig(AdManagerConfig(), text, errors, true);
    return std::unique_ptr<AdManagerConfig>(static_cast<AdManagerConfig*>(parsed.release()));
}

TEST(ConfigRecords, TheShippedRecordsLoadOneOfEachClass) {
    Log::setEcho(false);
    ConfigRegistry registry;
    EXPECT_EQ(registry.LoadAllConfigs(test::shippedAssetsDir() + "/configs"), 3);
    ASSERT_TRUE(registry.GetConfig<AdManagerConfig>());
    ASSERT_TRUE(registry.GetConfig<MenuAdUrlConfig>());
    ASSERT_TRUE(registry.GetConfig<Adsetup::DailyLoginRewardsConfig>());
    // A week of reward days, each with its picture and coins.
    const auto& daily = *registry.GetConfig<Adsetup::DailyLoginRewardsConfig>();
    // ASSERT, because the loop below indexes seven entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(daily.dayCount(), 7);
    for (int i = 0; i < 7; ++i) {
        // Days count from 1 and the list from 0: entry 0 is day 1 with DailyRewardIcon1, and entry
        // 6 is day 7 with DailyRewardIcon7.
        EXPECT_EQ(daily.data[i].day, i + 1);
        EXPECT_EQ(daily.data[i].icon, "DailyRewardIcon" + std::to_string(i + 1));
        EXPECT_GT(daily.data[i].rewards, 0);
    }
    EXPECT_EQ(registry.GetConfig<AdManagerConfig>()->data.showAdFromLevelNumber, 3);
    // False means that banners are allowed, as the ad manager reads this switch inverted.
    EXPECT_FALSE(registry.GetConfig<AdManagerConfig>()->data.isBannerAdActive);
}

TEST(ConfigRecords, TheFirstFileOfAClassInNameOrderWinsAndBadFilesAreSkipped) {
    Log::setEcho(false);
    // The checks at the end search the log, so lines left by earlier tests must go first.
    Log::clear();
    test::TempDir dir;
    // Written before a.json on purpose: if the order of creation decided, the delay would come out
    // as 2 instead of 1.
    write(dir / "b.json", R"({"config": "AdManagerConfig", "data": {"adToAdDelay": 2}})");
    write(dir / "a.json", R"({"config": "AdManagerConfig", "data": {"adToAdDelay": 1}})");
    // The names that begin with 0 sort before a.json, so the bad files are met first. Had one of
    // them taken the place of its class in spite of its error, a.json would have been turned away
    // as a duplicate.
    write(dir / "0-broken.json", R"({"config": "AdManagerConfig", "data": )");
    write(dir / "0-wrong.json", R"({"config": "AdManagerConfig", "data": {"adToAdDelay": "x"}})");
    write(dir / "0-unknown.json", R"({"config": "NoSuchConfig"})");
    write(dir / "notes.txt", "not a record");
    ConfigRegistry registry;
    // Of the five JSON files only a.json counts: three are unusable and b.json is a duplicate. The
    // text file is not a record at all.
    EXPECT_EQ(registry.LoadAllConfigs(dir.path().string()), 1);
    ASSERT_TRUE(registry.GetConfig<AdManagerConfig>());
    EXPECT_EQ(registry.GetConfig<AdManagerConfig>()->data.adToAdDelay, 1);
    EXPECT_EQ(registry.GetConfig<MenuAdUrlConfig>(), nullptr);
    EXPECT_TRUE(Log::contains("b.json: a AdManagerConfig is registered already"));
    EXPECT_TRUE(Log::contains("0-broken.json: not a JSON object"));
    EXPECT_TRUE(Log::contains("0-wrong.json: data.adToAdDelay"));
    EXPECT_TRUE(Log::contains("0-unknown.json"));
}

TEST(ConfigRecords, AServedDocumentIsReadTolerantlyWithNullForEmpty) {
    std::vector<std::string> errors;
    // Null stands for an empty string or an empty list, and the unknown names "future" and
    // "nextSection" are passed over, so a document may carry more than this record knows.
    auto config =
        served(R"({"data": {"interstitialAdId": null, "adToAdDelay": 4, "account": 2, "future": [1]},
                             "rateData": {"description": null, "levelNumber": null},
                             "shareData": {"levelNumber": [1, 2, 3]},
                             "liveVersionData": {"liveVersion": 2.5},
                             "nextSection": {}})",
               errors);
    ASSERT_TRUE(config) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(config->data.interstitialAdId, "");
    EXPECT_EQ(config->data.adToAdDelay, 4);
    // The account travels as a number, 2 in the text above, and becomes the enum value.
    EXPECT_EQ(config->data.account, Account::ombrith);
    EXPECT_TRUE(config->rateData.levelNumber.empty());
    EXPECT_EQ(config->shareData.levelNumber, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(config->liveVersionData.liveVersion, 2.5f);
}

TEST(ConfigRecords, AServedDocumentThatCannotBeUsedIsRefusedWithItsReason) {
    // The sections that are in order, so that in the cases using it only the data section can be
    // the cause of the refusal.
    const std::string rest = R"("rateData": {}, "shareData": {}, "liveVersionData": {})";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{\"data\": {", "not valid JSON"},
        {"not an object", "\"data\"", "expected an object"},
        {"a section missing", R"({"data": {}, "rateData": {}, "shareData": {}})", "liveVersionData: missing"},
        {"a section null", R"({"data": null, )" + rest + "}", "data"},
        {"a number as text", R"({"data": {"adToAdDelay": "7"}, )" + rest + "}", "data.adToAdDelay"},
        {"a list of text", R"({"data": {}, "rateData": {"levelNumber": ["3"]}, "shareData": {},
                                "liveVersionData": {}})",
         "rateData.levelNumber[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that errors[0] belongs to this text.
        std::vector<std::string> errors;
        EXPECT_FALSE(served(c.text, errors));
        ASSERT_FALSE(errors.empty());
        // Only part of the first message has to match. For a list the path includes the position,
        // as in rateData.levelNumber[0] for the text "3" among numbers.
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST(ConfigRecords, DeserializingCopiesEverySectionOfItsOwnClassOnly) {
    AdManagerConfig target;
    target.data.adToAdDelay = 30;
    target.rateData.description = "built in";
    AdManagerConfig loaded;
    loaded.data.adToAdDelay = 5;
    loaded.shareData.levelNumber = {9};
    // All sections come from the loaded record, even those it left at their defaults: the delay
    // goes from 30 to 5, the description from "built in" to empty, and the level list becomes {9}.
    target.DeserializeFromJson("", loaded);
    EXPECT_EQ(target.data.adToAdDelay, 5);
    EXPECT_EQ(target.rateData.description, ""); // replaced whole
    EXPECT_EQ(target.shareData.levelNumber, (std::vector<int>{9}));

    MenuAdUrlConfig other;
    other.UrlData.MenuAdImgLink = "https://x.example.com";
    // A record of another class is ignored without an error, and the delay stays 5.
    target.DeserializeFromJson("", other);
    EXPECT_EQ(target.data.adToAdDelay, 5);
    MenuAdUrlConfig promo;
    // The same source does copy into a record of its own class, which shows that the call above
    // did nothing because of the class and not because the source was empty.
    promo.DeserializeFromJson("", other);
    EXPECT_EQ(promo.UrlData.MenuAdImgLink, "https://x.example.com");
}

TEST(ConfigRecords, ARecordWrittenOutReadsBackTheSame) {
    AdManagerConfig original;
    original.data.bannerAdId = "banner";
    original.data.account = Account::tessamor;
    original.data.isExitAdActive = true;
    original.rateData.levelNumber = {3, 8, 15};
    // 1.5 has an exact binary form, so the trip through text cannot change it by rounding.
    original.liveVersionData.liveVersion = 1.5f;
    std::vector<std::string> errors;
    auto back = served(original.toJson().dump(), errors);
    ASSERT_TRUE(back);
    // Compares the whole JSON of both records, so the fields left at their defaults are checked
    // along with those set above.
    EXPECT_EQ(back->toJson(), original.toJson());
}

using Adsetup::DailyLoginRewardsConfig;

std::unique_ptr<DailyLoginRewardsConfig> daily(const std::string& text, std::vector<std::string>& errors) {
    auto parsed = parseConfig(DailyLoginRewardsConfig(), text, errors, false);
    return std::unique_ptr<DailyLoginRewardsConfig>(static_cast<DailyLoginRewardsConfig*>(parsed.release()));
}

TEST(DailyRewardsRecord, ReadsItsFieldsAndDaysAndRefusesANegativeReward) {
    std::vector<std::string> errors;
    // The second day leaves out its title and icon and carries an unknown name: absent fields keep
    // their defaults and "sparkles" is skipped.
    auto record = daily(R"({"config": "DailyLoginRewardsConfig", "title": "Daily", "description": null,
        "claimBtnSprite": "Claim", "claimedBtnSprite": "Claimed", "tomorrowBtnSprite": "Later",
        "data": [{"dayTitle": "one", "day": 1, "icon": "I1", "rewards": 10},
                 {"day": 2, "rewards": 20, "sparkles": true}]})",
                        errors);
    ASSERT_TRUE(record) << errors.front();
    EXPECT_EQ(record->title, "Daily");
    EXPECT_EQ(record->description, "");
    EXPECT_EQ(record->tomorrowBtnSprite, "Later");
    ASSERT_EQ(record->dayCount(), 2);
    EXPECT_EQ(record->data[0].icon, "I1");
    EXPECT_EQ(record->data[1].rewards, 20);
    EXPECT_EQ(record->data[1].dayTitle, "");

    // Cleared before each parse, so that the front entry comes from the text being tested.
    errors.clear();
    EXPECT_FALSE(daily(R"({"data": [{"day": 1, "rewards": -5}]})", errors));
    ASSERT_FALSE(errors.empty());
    // The message must lead to the bad entry by its position in the list, here the first day.
    EXPECT_NE(errors.front().find("data[0].rewards"), std::string::npos) << errors.front();
    errors.clear();
    EXPECT_FALSE(daily(R"({"data": {"day": 1}})", errors)) << "the days are a list";

    // Written out, it reads back the same.
    errors.clear();
    auto back = daily(record->toJson().dump(), errors);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), record->toJson());
}

TEST(DailyRewardsRecord, DeserializingCopiesEveryFieldOfItsOwnClassOnly) {
    DailyLoginRewardsConfig target;
    target.title = "old";
    target.data = {{"a", 1, "I", 5}};
    DailyLoginRewardsConfig loaded;
    loaded.title = "new";
    loaded.presentDay = "2027-01-01";
    loaded.claimBtnSprite = "C";
    loaded.data = {{"x", 1, "I1", 10}, {"y", 2, "I2", 20}};
    target.DeserializeFromJson("", loaded);
    // Comparing the JSON covers each field that is written out, and the list is replaced rather
    // than added to: one old day gives way to two new ones.
    EXPECT_EQ(target.toJson(), loaded.toJson());

    AdManagerConfig other;
    // As with the ad record, a source of a foreign class leaves the title and both days as they
    // were.
    target.DeserializeFromJson("", other);
    EXPECT_EQ(target.title, "new");
    EXPECT_EQ(target.dayCount(), 2);
}

// The saved index, when it names one of the days; 0 for anything else (the list shrank, a damaged value).
TEST(DailyRewardsRecord, TheCurrentDayIsTheSavedIndexWhenItNamesADay) {
    Engine engine;
    DailyLoginRewardsConfig record;
    // Seven days make 0 to 6 the valid indexes.
    record.data.resize(7);
    auto& store = PreferenceStore::global();
    EXPECT_EQ(record.GetCurrentDay(), 0) << "nothing saved";
    // The pairs sit on both sides of each limit: 6 is the last day and is kept, while 7 is one too
    // many and gives 0, as do -1 and the smallest int.
    for (auto [saved, current] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{6, 6}, std::pair{7, 0},
                                  std::pair{9, 0}, std::pair{-1, 0}, std::pair{INT_MIN, 0}}) {
        store.setInt("CURRENT_DAY_INDEX", saved);
        EXPECT_EQ(record.GetCurrentDay(), current) << saved;
    }
    store.setInt("CURRENT_DAY_INDEX", 2);
    record.data.clear();
    // Index 2 was valid for seven days but names nothing in an empty list. The 0 returned names no
    // day either, so a caller has to check dayCount() before using it as an index.
    EXPECT_EQ(record.GetCurrentDay(), 0) << "no days at all";
}

} // namespace
} // namespace zeph
