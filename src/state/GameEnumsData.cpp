/*
 * Supplies the device id, and caches it so that cloudDocPath can return a lasting reference.
 */
#include "state/GameEnumsData.h"

#include "platform/device/Device.h"

namespace zeph {

std::string GameEnumsData::GetAndroidID() {
    return Device::installationId();
}

const std::string& GameEnumsData::cloudDocPath() {
    static const std::string path = GetAndroidID();
    return path;
}

} // namespace zeph
