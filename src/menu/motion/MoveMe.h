#pragma once
// The staggered entrance of a page's buttons. Each time the object is shown, its whole set fades in over
// 1 s (through the canvas group on the object) while element i comes in after (i + 1) x 0.2 s: slid in
// along one local axis from an offset, or grown from nothing in x and y.
//
// The elements' rest positions and scales are taken once, when the component is created, so showing the
// page again in the middle of an entrance starts over from the same places instead of from wherever the
// last entrance had carried the buttons; a new entrance ends the one still running.
#include "platform/core/Engine.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/CanvasGroup.h"

#include <vector>

namespace zeph {

class MoveMe : public BehaviourOf<MoveMe> {
public:
    enum class TweenType { scalable = 0, movable = 1 };
    enum class MoveAxis { X = 0, Y = 1 };

    static constexpr float stagger = 0.2f; // seconds between two elements

    TweenType tweenTypee = TweenType::scalable;
    MoveAxis axis = MoveAxis::X;
    int x = 0;                            // start offset of a movable entrance on X, local units
    int y = 0;                            // start offset on Y
    float time = 0.5f;                    // seconds of each element's tween
    std::vector<Ref<SceneObject>> button; // in entrance order
    Ease easetype = Ease::linear;
    Ref<CanvasGroup> canvasGroup; // taken from the own object on creation

    MoveMe() = default;

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void references(RefList& refs) override;
    void onCopied() override;

    // An element of the set is still on its way in (or waiting for its turn).
    bool entering() const;

private:
    struct Rest {
        Vec3 position{0.0f};
        Vec3 scale{1.0f};
    };
    void takeRestPlaces();

    std::vector<Rest> rest_;
    bool restTaken_ = false;
    std::vector<TweenHandle> entrance_;
};

} // namespace zeph
