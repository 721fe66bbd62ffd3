#pragma once
// The remaining saved values (prompts, daily reward, country) and the process-wide values the services and
// the cloud records share.
#include "state/PreferenceValue.h"

#include <string>

namespace zeph {

class GameEnumsData {
public:
    static inline PreferenceValue<int> isRadeDone{"ratedone"};
    static inline PreferenceValue<int> isShareDone{"sharedone"};
    static inline PreferenceValue<int> CURRENT_DAY_INDEX{"CURRENT_DAY_INDEX"};
    static inline PreferenceValue<int> IsCountryDetected{"IsCountryDetected"};
    // The date of the last daily-reward claim. It has always been saved under "CURRENT_DAY".
    static inline PreferenceValue<std::string> PREVIOUS_DAY{"CURRENT_DAY"};
    static inline PreferenceValue<std::string> userCountryCode{"userCountryCode"};

    // The device's id, the one the cloud documents are filed under.
    static std::string GetAndroidID();

    static inline int showAdFromIndex = 1;
    // The device id, taken once, on first use, and kept for the life of the process.
    static const std::string& cloudDocPath();
    static inline const std::string cloudUsersPath = "users";
};

} // namespace zeph
