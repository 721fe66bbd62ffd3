/*
 * Sets the main camera's layer distances once, at start; a camera made main later is not touched.
 */
#include "level/CameraRenderingScript.h"

#include "platform/render/Camera.h"

namespace zeph {

void CameraRenderingScript::start() {
    Camera* camera = Camera::main();
    if (!camera) return;
    camera->layerCullDistances.fill(0.0f);
    camera->layerCullDistances[detailLayer] = detailDistance;
}

} // namespace zeph
