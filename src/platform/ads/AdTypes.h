#pragma once
// The values the test ad network hands to the game: errors, paid values, rewards, response descriptions,
// adapter states and banner sizes. Plain records, copied freely.
#include <cstdint>
#include <map>
#include <string>

namespace zeph {

enum class AdFormat { interstitial, rewarded, banner };

const char* adFormatName(AdFormat format);

struct AdError {
    enum class Code {
        internal = 0,
        invalidRequest = 1, // an ad-unit id the network does not know, or one of another format
        networkError = 2,   // the network was set to fail loads
        noFill = 3,
        alreadyUsed = 4, // a full-screen ad is shown once
        notReady = 5,    // destroyed, or not loaded
        anotherAdShowing = 6,
        openFailed = 7, // the network was set to fail opens
    };
    Code code = Code::internal;
    std::string message;

    // "Code 3: No fill."
    std::string describe() const;
};

// What an impression earned, in millionths of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Which request filled an ad, for the logs.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;

    // "response test-ad-3 from TestAdapter"
    std::string describe() const;
};

// The states of a mediation adapter, with the values the network reports.
enum class AdapterState { notReady = 0, ready = 1 };

struct AdapterStatus {
    AdapterState state = AdapterState::notReady;
    std::string description;
};

using AdapterStatusMap = std::map<std::string, AdapterStatus>;

// A banner's size in device-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner.
    static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { top, bottom };

} // namespace zeph
