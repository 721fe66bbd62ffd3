/*
 * Requests the notification permission when the platform has it and it is not yet granted. The two
 * checks come first and return early, so the device is asked only when an answer is still open.
 */
#include "services/PermissionManager.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace zeph {

bool PermissionManager::IsPostNotificationPermissionAvailable() const {
    // Android introduced this runtime permission with SDK level 33, so 33 passes and 32 does not.
    return Device::sdkLevel() > 32;
}

void PermissionManager::TryAskRequest(const Trackable& owner) {
    if (!IsPostNotificationPermissionAvailable()) {
        Log::error("POST_NOTIFICATIONS permission is not available on this Android version.");
        return;
    }
    if (Device::isPermissionGranted(permission)) {
        Log::error("Permission granted!!");
        return;
    }
    Device::PermissionCallbacks callbacks;
    callbacks.granted = [](const std::string& name) {
        Log::info(name + " PermissionCallbacks_PermissionGranted");
    };
    callbacks.denied = [](const std::string& name) {
        Log::info(name + " PermissionCallbacks_PermissionDenied");
    };
    callbacks.deniedAndDontAskAgain = [](const std::string& name) {
        Log::info(name + " PermissionDeniedAndDontAskAgain");
    };
    Device::requestPermission(owner, permission, std::move(callbacks));
}

} // namespace zeph
