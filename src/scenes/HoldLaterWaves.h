#pragma once
// On the level object, beside its referee: keeps every wave after the first out of play until its turn.
// The referee counts the animals that are active on the level's first frame, so they are built active and
// their containers are switched off here in that first frame, after every start; the referee switches
// each container on again when its wave comes. In a triggered level the wave's trigger volume is armed only
// once its container is back and the referee has hidden the animals, so walking through a later wave's
// trigger early cannot use it up.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class HoldLaterWaves : public BehaviourOf<HoldLaterWaves> {
public:
    std::vector<Ref<SceneObject>> containers; // by wave index; wave 0's stays in play
    std::vector<Ref<SceneObject>> triggers;   // by wave index, inactive; empty where a wave has none

    HoldLaterWaves() = default;

    void start() override;
    void update() override;
    void references(RefList& refs) override;
    void onCopied() override;

private:
    std::vector<bool> armed_;
    bool held_ = false; // the later waves were taken out of play
};

} // namespace zeph
