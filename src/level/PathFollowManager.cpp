#include "level/PathFollowManager.h"

#include "platform/core/RefList.h"

namespace zeph {

PathFollowManager::PathFollowManager() {
    bind("HideWayPoints", &PathFollowManager::HideWayPoints);
}

PathFollowManager::PathFollowManager(const PathFollowManager& other) : BehaviourOf(other) {
    bind("HideWayPoints", &PathFollowManager::HideWayPoints);
}

void PathFollowManager::start() {
    wayPoints.clear();
    collect(object());
    callLater("HideWayPoints", hideDelay);
}

// Depth first over active objects; an object carrying a path manager (this one too) is no marker, but
// what lies below it is still walked.
void PathFollowManager::collect(SceneObject& node) {
    if (!node.activeInHierarchy()) return;
    if (!node.get<PathFollowManager>()) wayPoints.emplace_back(&node);
    for (SceneObject* c : node.children())
        collect(*c);
}

void PathFollowManager::HideWayPoints() {
    for (std::size_t i = 1; i < wayPoints.size(); ++i)
        if (SceneObject* w = wayPoints[i].get()) w->setActive(false);
}

void PathFollowManager::references(RefList& refs) {
    refs.clear(wayPoints);
}

} // namespace zeph
