/*
 * Carries the look sensitivity between the slider, the preference store and the static
 * Sensitivityvalue. The store leads: awake and onEnable read from it, and a slider move is written
 * there first and then read back, so the static and the label show what was saved.
 */
#include "menu/Checkslidervalue.h"

#include "menu/UpgradeGuns.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zeph {

int Checkslidervalue::storedStep() {
    return std::clamp(PreferenceStore::global().getInt(UpgradeGuns::Sensitivityvalue, 0), lowest, highest);
}

int Checkslidervalue::stepOf(float sliderValue) {
    // Infinity and NaN cannot be cast to int: plus infinity gives 10, NaN and minus infinity give
    // 0. Of the finite values, 3.2 gives 4 and 12.5 is cut to 10.
    if (!std::isfinite(sliderValue)) return sliderValue > 0.0f ? highest : lowest;
    return static_cast<int>(std::clamp(std::ceil(sliderValue), float(lowest), float(highest)));
}

void Checkslidervalue::awake() {
    Sensitivityvalue = storedStep();
}

void Checkslidervalue::onEnable() {
    const int step = storedStep();
    // Without notifying, so that showing the saved step does not count as a move.
    if (Slider* s = _Slidervalue.get()) s->setValueWithoutNotify(static_cast<float>(step));
    Sensitivityvalue = step;
    showStep();
}

void Checkslidervalue::showStep() {
    if (Text* t = valueText.get()) t->text = std::to_string(Sensitivityvalue);
}

void Checkslidervalue::references(RefList& refs) {
    refs.remap(_Slidervalue, valueText);
}

void Checkslidervalue::CheckSlidervaluefunc() {
    Slider* s = _Slidervalue.get();
    if (!s) return;
    PreferenceStore::global().setInt(UpgradeGuns::Sensitivityvalue, stepOf(s->value()));
    Sensitivityvalue = storedStep();
    showStep();
    Log::info("_SLider value " + std::to_string(s->value()) +
              " Sensitivity : " + std::to_string(Sensitivityvalue));
}

} // namespace zeph
