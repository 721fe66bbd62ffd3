#pragma once
// Switches its object's canvas with the object: on when shown, off when hidden, so a hidden page's canvas
// neither draws nor takes pointer events. The canvas here also does the hit tests and the scaling to the
// screen, so switching it switches those too.
#include "platform/core/Engine.h"

namespace zeph {

class Canvashandler : public BehaviourOf<Canvashandler> {
public:
    Canvashandler() = default;

    void onEnable() override;
    void onDisable() override;

private:
    void setCanvas(bool on);
};

} // namespace zeph
