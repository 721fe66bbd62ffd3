/*
 * Turns ad values into short English text: format names, and one-line descriptions of errors and
 * responses.
 */
#include "platform/ads/AdTypes.h"

namespace zeph {

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::interstitial:
        return "interstitial";
    case AdFormat::rewarded:
        return "rewarded";
    case AdFormat::banner:
        return "banner";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "unknown";
}

std::string AdError::describe() const {
    return "Code " + std::to_string(static_cast<int>(code)) + ": " + message;
}

std::string ResponseInfo::describe() const {
    return "response " + responseId + " from " + adapter;
}

} // namespace zeph
