#pragma once
// The ammunition counter of the HUD: the rounds in the magazine of the gun in use over its reserve
// ("4 / 196"), refreshed every frame; empty while no gun is held.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class Text;

class AmmoCounter : public BehaviourOf<AmmoCounter> {
public:
    Ref<Text> text;

    AmmoCounter() = default;

    void lateUpdate() override;
    void references(RefList& refs) override;

    static std::string format(int magazine, int reserve);
};

} // namespace zeph
