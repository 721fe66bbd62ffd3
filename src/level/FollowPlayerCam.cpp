/*
 * Looks its target up by tag once, after a delay, and then leaves the movement to
 * Minimap::follow() on late updates. The static pointer names the instance that woke last.
 */
#include "level/FollowPlayerCam.h"

#include "level/Minimap.h"
#include "platform/core/RefList.h"

namespace zeph {

FollowPlayerCam::FollowPlayerCam() {
    bind("FindPlayer", &FollowPlayerCam::FindPlayer);
}

FollowPlayerCam::FollowPlayerCam(const FollowPlayerCam& other)
    : BehaviourOf(other), player(other.player), followPlayer(other.followPlayer) {
    bind("FindPlayer", &FollowPlayerCam::FindPlayer);
}

FollowPlayerCam::~FollowPlayerCam() {
    // Cleared only if it still names this object, so that a newer instance is not lost.
    if (_instance == this) _instance = nullptr;
}

void FollowPlayerCam::awake() {
    _instance = this;
    callLater("FindPlayer", findDelay);
}

void FollowPlayerCam::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void FollowPlayerCam::FindPlayer() {
    player = object().engine().findWithTag("MainCamera");
}

void FollowPlayerCam::lateUpdate() {
    if (!followPlayer) return;
    // Until FindPlayer() has found an object the camera stays where it is.
    if (SceneObject* p = player.get()) Minimap::follow(transform(), p->transform());
}

void FollowPlayerCam::references(RefList& refs) {
    refs.remap(player);
}

} // namespace zeph
