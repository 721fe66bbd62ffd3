#include "level/WaveDisplayPatch.h"

#include "level/LevelsController.h"
#include "platform/core/CopyMap.h"

namespace zeph {

WaveDisplayPatch::WaveDisplayPatch() {
    bind("EnableNow", &WaveDisplayPatch::EnableNow);
}

void WaveDisplayPatch::onCopied(const CopyMap& map) {
    map.remap(patch);
}

void WaveDisplayPatch::EnableNow() {
    startRoutine(show());
}

Routine WaveDisplayPatch::show() {
    co_await wait(1.0f);
    const int wave = LevelsController::_instance ? LevelsController::_instance->currentWaveID : 0;
    waveTxt = "Wave " + std::to_string(wave + 1);
    if (patch) patch->setActive(true);
    co_await wait(2.0f);
    co_await wait(2.0f * _time);
    if (SceneObject* p = patch.get()) {
        p->setActive(false);
        p->transform().setLocalPosition({0.0f, p->transform().localPosition().y, 0.0f});
    }
}

} // namespace zeph
