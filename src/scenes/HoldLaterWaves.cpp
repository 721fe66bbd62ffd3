#include "scenes/HoldLaterWaves.h"

#include "level/LevelsController.h"
#include "platform/core/RefList.h"

namespace zeph {

void HoldLaterWaves::start() {
    for (auto& t : triggers)
        if (t) t->setActive(false);
    armed_.assign(triggers.size(), false);
}

void HoldLaterWaves::update() {
    if (!held_) {
        // Not in start: the animals' presets start in the same frame and switch their bodies on, and a
        // preset held back before its start would run it when its wave comes, after the referee has hidden
        // the body of a triggered wave.
        held_ = true;
        for (std::size_t i = 1; i < containers.size(); ++i)
            if (containers[i]) containers[i]->setActive(false);
    }
    const LevelsController* referee = object().get<LevelsController>();
    if (!referee || !referee->isTriggeredEnableLevel) return;
    const int wave = referee->currentWaveID;
    if (wave < 0 || wave >= static_cast<int>(triggers.size())) return;
    const auto i = static_cast<std::size_t>(wave);
    if (armed_[i] || !triggers[i]) return;
    if (i < containers.size() && containers[i] && !containers[i]->activeSelf()) return;
    triggers[i]->setActive(true);
    armed_[i] = true;
}

void HoldLaterWaves::references(RefList& refs) {
    refs.remap(containers, triggers);
}

void HoldLaterWaves::onCopied() {
    armed_.clear();
    held_ = false;
}

} // namespace zeph
