#pragma once
// The ads configuration: ad-unit ids, ad pacing and switches ("data"), the rate and share prompts
// ("rateData", "shareData") and the store's newest version ("liveVersionData"). See BaseConfig.h.
#include "services/BaseConfig.h"

#include <string>
#include <vector>

namespace zeph {

// Which studio account's developer page and policy documents the game uses.
enum class Account : int { quorvane = 0, tessamor = 1, ombrith = 2 };

struct Data {
    std::string interstitialAdId;
    std::string bannerAdId;
    std::string rewardedAdId;
    int adToAdDelay = 0;                 // seconds between two level-end interstitials
    int menuAdDelay = 0;                 // tenths of a second of extra wait before the menu ad opens
    Account account = Account::quorvane; // served as an integer; any value is kept, readers check it
    int showAdFromLevelNumber = 0;
    int rewardCoins = 0; // carried, not read
    bool isInterstitialAdsActive = false;
    bool isMenuAdActive = false;
    bool isMoreGamesAdsActive = false;
    bool isInternalAdsActive = false;
    bool isBannerAdActive = false; // read inverted: banners only while false
    bool isAdOpenAdActive = false; // carried, not read
    bool isExitAdActive = false;
    bool canReadDataInDaventh = false;
    std::string menuAdXml; // carried, not read
    std::string ombrithDeveloperPageUrl;
    std::string tessamorDeveloperPageUrl;
    std::string quorvaneDeveloperPageUrl;
};

struct PopupsData {
    std::string description;
    std::vector<int> levelNumber; // level numbers after whose level end the prompt is offered
};

struct LiveVersionData {
    float liveVersion = 0.0f; // the store's newest version
    std::string description;
};

class AdManagerConfig : public BaseConfig {
public:
    Data data;
    PopupsData rateData;
    PopupsData shareData;
    LiveVersionData liveVersionData;

    static constexpr std::string_view configName = "AdManagerConfig";
    std::string_view className() const override { return configName; }
    std::unique_ptr<BaseConfig> makeEmpty() const override { return std::make_unique<AdManagerConfig>(); }
    // Copies all four sections, whole.
    void DeserializeFromJson(const std::string& json, const IConfig& loadedConfig) override;
    bool readDocument(const Json& document, std::vector<std::string>& errors, bool requireSections) override;
    Json toJson() const override;
};

bool readJson(JsonReader& r, const Json& j, const std::string& path, Account& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, Data& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, PopupsData& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, LiveVersionData& out);

} // namespace zeph
