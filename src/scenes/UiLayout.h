#pragma once
// Interface elements for the scene builders: each made under a parent with a name, anchored, sized and
// placed on the 1280x720 reference canvas (see RectTransform.h for what anchors, pivot and the anchored
// position mean). The HUD, the play controls and the player rig's stick are laid out with it.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/UiPlace.h"

#include <functional>
#include <string>

namespace zeph {

class Image;
class RectTransform;
class Text;

class UiLayout {
public:
    explicit UiLayout(Engine& engine) : e_(engine) {}

    // Puts an object where `p` says, giving it a RectTransform when it has none.
    static RectTransform& place(SceneObject& o, const UiPlace& p);

    // An empty element.
    SceneObject& element(const std::string& name, SceneObject& parent, const UiPlace& p);
    // A panel with a dark backdrop of `sprite`; a `touchable` backdrop stops taps reaching what lies under
    // it.
    SceneObject& panel(const std::string& name, SceneObject& parent, const UiPlace& p, bool active,
                       const char* sprite = "Panel", bool touchable = false);
    // A centred text that takes no taps.
    Text& text(const std::string& name, SceneObject& parent, const UiPlace& p, const std::string& content,
               int fontSize = 28);
    // A picture that takes no taps.
    Image& image(const std::string& name, SceneObject& parent, const UiPlace& p, const std::string& sprite);
    // A button showing the sprite of its name, running `onClick` (when given) on a click, with a label over
    // it (when given).
    SceneObject& button(const std::string& name, SceneObject& parent, const UiPlace& p,
                        std::function<void()> onClick, const std::string& label = {});

    // A handler that runs `method` on `target` while it lives and does nothing once it is gone; nullptr
    // gives no handler.
    template <class T> static std::function<void()> call(T& target, void (T::*method)()) {
        if (!method) return {};
        return [ref = Ref<T>(&target), method] {
            if (T* t = ref.get()) (t->*method)();
        };
    }

private:
    Engine& e_;
};

} // namespace zeph
