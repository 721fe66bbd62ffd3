#pragma once
// A path of markers: at start it gathers the active objects below it and, a second later, hides all of
// them but the first, so only the next marker shows.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class PathFollowManager : public BehaviourOf<PathFollowManager> {
public:
    static constexpr float hideDelay = 1.0f; // seconds after start

    std::vector<Ref<SceneObject>> wayPoints; // filled at start, hierarchy order

    PathFollowManager();
    // A copy gathers its own markers at its start.
    PathFollowManager(const PathFollowManager& other);

    void references(RefList& refs) override;
    void start() override;
    void HideWayPoints();

private:
    void collect(SceneObject& node);
};

} // namespace zeph
