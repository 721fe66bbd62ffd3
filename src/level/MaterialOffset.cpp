/*
 * Slides a texture sideways by an offset computed afresh from total game time.
 */
#include "level/MaterialOffset.h"

#include "platform/core/RefList.h"
#include "platform/render/Renderer.h"

namespace zeph {

void MaterialOffset::start() {
    rampRenderer = object().get<Renderer>();
}

void MaterialOffset::update() {
    Renderer* r = rampRenderer.get();
    if (!r) return;
    // At 0.5 units per second, 3 seconds give 1.5.
    r->material.mainTextureOffset = {static_cast<float>(Time::time()) * scrollSpeed, 0.0f};
}

void MaterialOffset::references(RefList& refs) {
    refs.clear(rampRenderer);
}

} // namespace zeph
