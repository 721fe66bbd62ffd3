#pragma once
// The loading panel: a spinner turning -500 degrees a second about the world z axis and a text that
// cycles "Loading", "Loading.", "Loading..", "Loading..." every intervalTime, the last step held twice as
// long (a cycle of 1 s with the default interval).
#include "platform/core/Engine.h"

#include <array>
#include <string>

namespace zeph {

class Text;

class LoadingPageA : public BehaviourOf<LoadingPageA> {
public:
    static constexpr float spinDegreesPerSecond = -500.0f;
    static inline const std::array<std::string, 4> steps = {"Loading", "Loading.", "Loading..", "Loading..."};

    Ref<Text> LoadingText;
    Ref<SceneObject> rotator;
    float intervalTime = 0.2f; // seconds

    LoadingPageA() = default;

    void start() override;
    void update() override;
    void references(RefList& refs) override;

private:
    Routine cycle();
    void show(const std::string& text);
};

} // namespace zeph
