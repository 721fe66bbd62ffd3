#pragma once
// Asks for the permission to post notifications, on platform versions that have it (SDK level above 32),
// unless it is granted already. A plain object, made for each request; the answer only logs.
#include "platform/core/Trackable.h"

namespace zeph {

class PermissionManager {
public:
    static constexpr const char* permission = "android.permission.POST_NOTIFICATIONS";

    // `owner` bounds the answer: it is not logged once the owner is gone.
    void TryAskRequest(const Trackable& owner);
    bool IsPostNotificationPermissionAvailable() const;
};

} // namespace zeph
