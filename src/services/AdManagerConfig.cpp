/*
 * Moves the ads configuration between JSON and an AdManagerConfig record. On the way in,
 * readDocument opens the document's root and hands over four named sections, whose structs have
 * the readJson overloads below. On the way out, toJson writes the same sections under the same
 * keys, so a key renamed on one side must be renamed on the other. DeserializeFromJson parses
 * nothing: it copies from a record that is already filled.
 */
#include "services/AdManagerConfig.h"

#include "services/ConfigFields.h"

namespace zeph {

// Reads through a local int, so `out` keeps its old value when the read fails. The enum's
// underlying type is int, so the cast is defined for any number: 7 becomes an Account equal to
// none of the three enumerators, and toJson writes it out as 7 again.
bool readJson(JsonReader& r, const Json& j, const std::string& path, Account& out) {
    int value = 0;
    if (!readJson(r, j, path, value)) return false;
    out = static_cast<Account>(value);
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, Data& out) {
    JsonFields f(r, j, path);
    // Leaves before any field is touched, so `out` is unchanged on this path.
    if (!f.ok()) return false;
    optionalOrNull(f, j, "interstitialAdId", out.interstitialAdId);
    optionalOrNull(f, j, "bannerAdId", out.bannerAdId);
    optionalOrNull(f, j, "rewardedAdId", out.rewardedAdId);
    f.optional("adToAdDelay", out.adToAdDelay);
    f.optional("menuAdDelay", out.menuAdDelay);
    f.optional("account", out.account);
    f.optional("showAdFromLevelNumber", out.showAdFromLevelNumber);
    f.optional("rewardCoins", out.rewardCoins);
    f.optional("isInterstitialAdsActive", out.isInterstitialAdsActive);
    f.optional("isMenuAdActive", out.isMenuAdActive);
    f.optional("isMoreGamesAdsActive", out.isMoreGamesAdsActive);
    f.optional("isInternalAdsActive", out.isInternalAdsActive);
    f.optional("isBannerAdActive", out.isBannerAdActive);
    f.optional("isAdOpenAdActive", out.isAdOpenAdActive);
    f.optional("isExitAdActive", out.isExitAdActive);
    f.optional("canReadDataInDaventh", out.canReadDataInDaventh);
    optionalOrNull(f, j, "menuAdXml", out.menuAdXml);
    optionalOrNull(f, j, "ombrithDeveloperPageUrl", out.ombrithDeveloperPageUrl);
    optionalOrNull(f, j, "tessamorDeveloperPageUrl", out.tessamorDeveloperPageUrl);
    optionalOrNull(f, j, "quorvaneDeveloperPageUrl", out.quorvaneDeveloperPageUrl);
    // No single field's result is checked above, so a bad field does not keep the later ones from
    // being tried; done() alone decides the answer.
    return f.done();
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, PopupsData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    optionalOrNull(f, j, "description", out.description);
    optionalOrNull(f, j, "levelNumber", out.levelNumber);
    return f.done();
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, LiveVersionData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    f.optional("liveVersion", out.liveVersion);
    optionalOrNull(f, j, "description", out.description);
    return f.done();
}

// The text argument is ignored. A record of another class makes the pointer cast give null, and
// this one then stays as it was.
void AdManagerConfig::DeserializeFromJson(const std::string&, const IConfig& loadedConfig) {
    const auto* loaded = dynamic_cast<const AdManagerConfig*>(&loadedConfig);
    if (!loaded) return;
    data = loaded->data;
    // Assignment replaces and does not merge: levels {3, 6} here and {5} in the loaded record
    // leave {5}, and an empty list there empties this one.
    rateData = loaded->rateData;
    shareData = loaded->shareData;
    liveVersionData = loaded->liveVersionData;
}

// Fills this record's own members directly, with no temporary copy, so nothing here rolls back
// sections already read when a later one fails.
bool AdManagerConfig::readDocument(const Json& document, std::vector<std::string>& errors,
                                   bool requireSections) {
    JsonReader r(JsonReader::Mode::tolerant, errors);
    JsonFields f(r, document, "");
    if (!f.ok()) return false;
    section(f, "data", data, requireSections);
    section(f, "rateData", rateData, requireSections);
    section(f, "shareData", shareData, requireSections);
    section(f, "liveVersionData", liveVersionData, requireSections);
    return f.done();
}

Json AdManagerConfig::toJson() const {
    const Data& d = data;
    // The rate and share prompts have the same struct, so one lambda keeps their written form
    // identical.
    auto popups = [](const PopupsData& p) {
        return Json{{"description", p.description}, {"levelNumber", p.levelNumber}};
    };
    return Json{
        {"data",
         {{"interstitialAdId", d.interstitialAdId},
          {"bannerAdId", d.bannerAdId},
          {"rewardedAdId", d.rewardedAdId},
          {"adToAdDelay", d.adToAdDelay},
          {"menuAdDelay", d.menuAdDelay},
          {"account", static_cast<int>(d.account)},
          {"showAdFromLevelNumber", d.showAdFromLevelNumber},
          {"rewardCoins", d.rewardCoins},
          {"isInterstitialAdsActive", d.isInterstitialAdsActive},
          {"isMenuAdActive", d.isMenuAdActive},
          {"isMoreGamesAdsActive", d.isMoreGamesAdsActive},
          {"isInternalAdsActive", d.isInternalAdsActive},
          {"isBannerAdActive", d.isBannerAdActive},
          {"isAdOpenAdActive", d.isAdOpenAdActive},
          {"isExitAdActive", d.isExitAdActive},
          {"canReadDataInDaventh", d.canReadDataInDaventh},
          {"menuAdXml", d.menuAdXml},
          {"ombrithDeveloperPageUrl", d.ombrithDeveloperPageUrl},
          {"tessamorDeveloperPageUrl", d.tessamorDeveloperPageUrl},
          {"quorvaneDeveloperPageUrl", d.quorvaneDeveloperPageUrl}}},
        {"rateData", popups(rateData)},
        {"shareData", popups(shareData)},
        {"liveVersionData",
         {{"liveVersion", liveVersionData.liveVersion}, {"description", liveVersionData.description}}}};
}

} // namespace zeph
