#pragma once
// How the test ad network behaves for a run: how often a request fills, how long an answer takes, which
// step fails on purpose, the ad-unit ids it knows and what its ads pay. The defaults fill every request of
// a known id after a second.
//
// A run sets the first three from a line of text, as the command line gives it:
//     fill=F delay=S fail=load|open|none
// with F from 0 to 1 and S seconds from 0 to an hour; any of the three may be left out (it keeps its
// value) and each is given at most once. Anything else is refused with a line that says what is wrong.
#include "platform/ads/AdTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

struct AdSettings {
    enum class Fail { none, load, open };

    // The ad-unit ids the network knows out of the box, one per format.
    static constexpr const char* testInterstitialId = "test-interstitial";
    static constexpr const char* testRewardedId = "test-rewarded";
    static constexpr const char* testBannerId = "test-banner";
    static constexpr double longestDelay = 3600.0;

    double fillRate = 1.0;  // 0..1: the share of requests that get an ad
    double loadDelay = 1.0; // real seconds from a load request to its answer
    Fail fail = Fail::none; // load: every load fails; open: every show fails to open
    // Real seconds a rewarded ad must be watched before it pays and its close button works.
    double rewardedSeconds = 5.0;
    std::map<std::string, AdFormat> adUnits = {{testInterstitialId, AdFormat::interstitial},
                                               {testRewardedId, AdFormat::rewarded},
                                               {testBannerId, AdFormat::banner}};
    AdapterStatusMap adapters = {{"TestAdapter", {AdapterState::ready, "Ready"}},
                                 {"MediationAdapter", {AdapterState::notReady, "Not started"}}};
    AdValue paid{1500, "USD"}; // what each impression earns
    Reward reward{"Reward", 1.0};

    struct Parsed;
    // `base` (the defaults when not given) with what the text sets.
    static Parsed parse(std::string_view text);
    static Parsed parse(std::string_view text, AdSettings base);
};

struct AdSettings::Parsed {
    std::optional<AdSettings> settings; // set when the text was good
    std::string error;                  // otherwise, why not
};

const char* failName(AdSettings::Fail fail);

} // namespace zeph
