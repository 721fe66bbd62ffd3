#pragma once
// The look-sensitivity slider. It shows the saved "Sensitivityvalue" and stores each move rounded up to a
// whole step; the process-wide step the look camera reads follows the saved one. Steps are kept to 0..10
// (the look-speed table's bounds) on every read and write, whatever the slider's range or a saved value.
#include "platform/core/Engine.h"

namespace zeph {

class Slider;
class Text;

class Checkslidervalue : public BehaviourOf<Checkslidervalue> {
public:
    static constexpr int lowest = 0, highest = 10;

    // Look sensitivity step, 0 to 10, copied from the saved "Sensitivityvalue".
    static inline int Sensitivityvalue = 5;

    Ref<Slider> _Slidervalue;
    Ref<Text> valueText; // shows the step, when set

    Checkslidervalue() = default;

    void awake() override;
    void onEnable() override;
    void references(RefList& refs) override;

    // The slider's value-changed handler.
    void CheckSlidervaluefunc();

    // The saved step, kept to 0..10 (0 when absent).
    static int storedStep();
    // The step a slider value stores: rounded up, kept to 0..10.
    static int stepOf(float sliderValue);

private:
    void showStep();
};

} // namespace zeph
