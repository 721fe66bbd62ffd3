/*
 * Builds interface elements on the engine passed to the constructor. The panel, text, image and
 * button methods all go through element, which creates the child object and places it before any
 * component is added.
 */
#include "scenes/UiLayout.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zeph {

RectTransform& UiLayout::place(SceneObject& o, const UiPlace& p) {
    return placeRect(o, p);
}

SceneObject& UiLayout::element(const std::string& name, SceneObject& parent, const UiPlace& p) {
    SceneObject& o = e_.createObject(name, &parent);
    place(o, p);
    return o;
}

SceneObject& UiLayout::panel(const std::string& name, SceneObject& parent, const UiPlace& p, bool active,
                             const char* sprite, bool touchable) {
    SceneObject& o = element(name, parent, p);
    auto& backdrop = o.add<Image>(sprite);
    // Black at 0.55 alpha, so what lies behind the panel stays partly visible.
    backdrop.color = {0.0f, 0.0f, 0.0f, 0.55f};
    backdrop.raycastTarget = touchable;
    o.setActive(active);
    return o;
}

Text& UiLayout::text(const std::string& name, SceneObject& parent, const UiPlace& p,
                     const std::string& content, int fontSize) {
    SceneObject& o = element(name, parent, p);
    auto& t = o.add<Text>(content);
    t.fontSize = fontSize;
    t.alignment = Text::Alignment::middleCenter;
    t.raycastTarget = false;
    return t;
}

Image& UiLayout::image(const std::string& name, SceneObject& parent, const UiPlace& p,
                       const std::string& sprite) {
    SceneObject& o = element(name, parent, p);
    auto& i = o.add<Image>(sprite);
    i.raycastTarget = false;
    return i;
}

SceneObject& UiLayout::button(const std::string& name, SceneObject& parent, const UiPlace& p,
                              std::function<void()> onClick, const std::string& label) {
    SceneObject& o = element(name, parent, p);
    // The button's name doubles as its sprite name, so renaming a button also changes its picture.
    o.add<Image>(name);
    auto& b = o.add<Button>();
    // An empty handler is left out because calling an empty std::function throws.
    if (onClick) b.onClick.addListener(std::move(onClick));
    // A button "Play" with a label gets a child "PlayLabel" that fills it; text turns off
    // raycastTarget there, so the label does not take the button's taps.
    if (!label.empty()) text(name + "Label", o, UiPlace::fill(), label, 26);
    return o;
}

} // namespace zeph
