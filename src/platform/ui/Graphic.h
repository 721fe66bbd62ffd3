#pragma once
// Base of the elements that draw something (Image, Text): a colour, whether hit tests see it, and a
// cross-fade alpha.
//
// The cross-fade alpha multiplies the colour's own alpha (it does not change `color`); it starts at 1.
// crossFadeAlpha moves it linearly to a target over a duration, in real time when ignoreTimeScale is set
// (so a fade runs on while the game is paused) or in game time otherwise. The fade advances from the
// frame after the one it was started in, while the graphic is active and enabled; a duration of 0 or
// less sets the alpha at once. A template copy takes the current alpha, not a fade in progress.
#include "platform/core/Engine.h"

#include <glm/glm.hpp>

namespace zeph {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f}; // RGBA, 0..1
    // Hit tests (pointer events, EventSystem::raycastAll) see this graphic.
    bool raycastTarget = true;

    Graphic() = default;
    Graphic(const Graphic& other);

    RectTransform* rectTransform() const;
    // The outermost canvas above, or nullptr when the graphic is outside any interface.
    Canvas* canvas() const;

    // The cross-fade alpha, 0..1.
    float alpha() const { return alpha_; }
    // Sets the cross-fade alpha at once and ends a running fade.
    void setAlpha(float alpha);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return fading_; }
    // What a renderer draws with: colour alpha x cross-fade alpha x the canvas groups above.
    float effectiveAlpha() const;

    // Advances the fade; a class derived from a graphic that has its own update calls this one too.
    void update() override;

private:
    float alpha_ = 1.0f;
    bool fading_ = false;
    float fadeFrom_ = 1.0f;
    float fadeTo_ = 1.0f;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool fadeRealTime_ = true;
    long fadeStartFrame_ = 0;
};

} // namespace zeph
