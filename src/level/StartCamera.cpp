#include "level/StartCamera.h"

#include "platform/core/CopyMap.h"

namespace zeph {

// The flight comes next; until then the camera stays where the scene put it.
StartCamera::StartCamera() {}
void StartCamera::awake() {
    _instance = this;
}
void StartCamera::start() {}
void StartCamera::lateUpdate() {}
void StartCamera::onDisable() {}
void StartCamera::onDestroy() {
    if (_instance == this) _instance = nullptr;
}
void StartCamera::onCopied(const CopyMap& map) {
    for (auto* p : {&point_1, &point_2, &point_3, &mainCam, &target})
        map.remap(*p);
    map.remap(startCam);
}
void StartCamera::SetTarget() {}
void StartCamera::CamPositionOne() {}
void StartCamera::CamPositionTwo() {}
void StartCamera::CamPositionThree() {}

} // namespace zeph
