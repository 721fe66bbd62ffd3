/*
 * Both callbacks go through setCanvas, which looks the canvas up at each call and skips an object
 * without one.
 */
#include "menu/motion/Canvashandler.h"

#include "platform/ui/Canvas.h"

namespace zeph {

void Canvashandler::setCanvas(bool on) {
    if (Canvas* canvas = object().get<Canvas>()) canvas->setEnabled(on);
}

void Canvashandler::onEnable() {
    setCanvas(true);
}

void Canvashandler::onDisable() {
    setCanvas(false);
}

} // namespace zeph
