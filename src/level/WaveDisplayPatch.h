#pragma once
// The wave banner: "Wave n" slides across the screen when a new wave becomes live. The slides and fades
// come with the tween facility; the timing (shown 1 s after the call, gone 4 s after it) is final.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class WaveDisplayPatch : public BehaviourOf<WaveDisplayPatch> {
public:
    static inline WaveDisplayPatch* instance = nullptr;

    Ref<SceneObject> patch; // the banner panel
    std::string waveTxt;    // its text
    float _time = 0.5f;     // slide and fade time, seconds

    WaveDisplayPatch();

    void awake() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void onCopied(const CopyMap& map) override;

    // Runs the banner once; it names the level's live wave as it is when the banner shows.
    void EnableNow();

private:
    Routine show();
};

} // namespace zeph
