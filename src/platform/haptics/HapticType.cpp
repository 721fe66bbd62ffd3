/*
 * Maps each pulse kind to fixed text through one switch; the returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "platform/haptics/HapticType.h"

namespace zeph {

std::string_view toString(HapticType type) {
    switch (type) {
    case HapticType::selection:
        return "selection";
    case HapticType::success:
        return "success";
    case HapticType::warning:
        return "warning";
    case HapticType::failure:
        return "failure";
    case HapticType::lightImpact:
        return "lightImpact";
    case HapticType::mediumImpact:
        return "mediumImpact";
    case HapticType::heavyImpact:
        return "heavyImpact";
    case HapticType::rigidImpact:
        return "rigidImpact";
    case HapticType::softImpact:
        return "softImpact";
    }
    // Reached only by a value outside the enumerators, such as static_cast<HapticType>(9).
    return "unknown";
}

} // namespace zeph
