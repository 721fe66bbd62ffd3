#pragma once
// Settings of the services for one run. The two document addresses default to the file:// copies in the
// assets folder, so the game starts with no network; --config-url and --promo-url name others (http, https,
// or a file) for a run.
#include <string>

namespace zeph {

struct ServiceSettings {
    // The ads document (`adsDataPath`) and the cross-promotion document (`menuAdDataPath`); empty means the
    // built-in copies.
    static inline std::string adsDataPath;
    static inline std::string menuAdDataPath;

    // The IP-geolocation lookup the country is detected with once per installation: an address answering a
    // JSON object with a "country" field (http, https, or a file). Empty: no lookup is made, and the country
    // is looked up again at the next launch. Set by --country-url.
    static inline std::string countryUrl;

    // The app store (StoreLinks builds its addresses): its host, this game's package id there and the
    // studio's name there.
    static inline std::string storeHost = "https://store.example.com";
    static inline std::string packageId = "com.quorvane.zephrallo";
    static inline std::string studioStoreName = "Quorvane Games";
    // The other game of the studio that the outcome page's promotion button leads to.
    static inline std::string gameOverAdPackageId = "com.quorvane.zephrallo.safari";
    // The privacy-policy and terms-of-use documents of each studio account, by Account value.
    struct StudioDocuments {
        std::string privacyPolicy;
        std::string termsOfUse;
    };
    static inline StudioDocuments studioDocuments[3] = {
        {"https://quorvane.example.com/privacy-policy", "https://quorvane.example.com/terms-of-use"},
        {"https://tessamor.example.com/privacy-policy", "https://tessamor.example.com/terms-of-use"},
        {"https://ombrith.example.com/privacy-policy", "https://ombrith.example.com/terms-of-use"},
    };

    // Under the assets folder the game loaded its data from:
    static std::string configsFolder(const std::string& assetsDir);         // <assets>/configs
    static std::string defaultAdsDataPath(const std::string& assetsDir);    // file://<assets>/remote/ads.json
    static std::string defaultMenuAdDataPath(const std::string& assetsDir); // .../remote/promotion.json
    // The address in use: the one set, else the default.
    static std::string ads(const std::string& assetsDir);
    static std::string menuAd(const std::string& assetsDir);
};

} // namespace zeph
