#pragma once
// The wave banner: "Wave n" slides across the screen when a new wave becomes live. A run lasts 4 s after
// the call: 1 s later the banner fades in and slides in from the left, it stays 2 s, then slides out to
// the right while it fades, and 2 x _time later it is hidden and put back in its place.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zeph {

class WaveDisplayPatch : public BehaviourOf<WaveDisplayPatch> {
public:
    static inline WaveDisplayPatch* instance = nullptr;

    Ref<SceneObject> patch; // the banner panel
    Ref<Image> image;       // its picture (the panel's own image when left empty)
    Ref<Text> waveTxt;      // its text (the first text below the panel when left empty)
    float _time = 0.5f;     // slide and fade time, seconds

    WaveDisplayPatch();

    void awake() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void references(RefList& refs) override;

    // Runs the banner once; it names the level's live wave as it is when the banner shows. A call during
    // a run starts a second run beside it.
    void EnableNow();

private:
    void findParts();
    void fade(float alpha, float seconds);
    Routine show();
};

} // namespace zeph
