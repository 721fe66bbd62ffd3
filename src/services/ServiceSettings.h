#pragma once
// Settings of the services for one run. The two document addresses default to the file:// copies in the
// assets folder, so the game starts with no network; --config-url and --promo-url name others (http, https,
// or a file) for a run.
#include <string>

namespace zeph {

struct ServiceSettings {
    // The assets folder the game loaded its data from; the built-in records are in its configs/.
    static inline std::string assetsDir;
    // The ads document (`adsDataPath`) and the cross-promotion document (`menuAdDataPath`); empty means the
    // built-in copies below.
    static inline std::string adsDataPath;
    static inline std::string menuAdDataPath;

    static std::string configsFolder();         // <assets>/configs
    static std::string defaultAdsDataPath();    // file://<assets>/remote/ads.json
    static std::string defaultMenuAdDataPath(); // file://<assets>/remote/promotion.json
    // The address in use: the one set, else the default.
    static std::string ads();
    static std::string menuAd();
};

} // namespace zeph
