/*
 * Writes a placement onto an object's rectangle, setting anchors and pivot before the anchored
 * position, which is the offset between them.
 */
#include "platform/ui/UiPlace.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace zeph {

RectTransform& placeRect(SceneObject& o, const UiPlace& p) {
    auto& rt = o.get<RectTransform>() ? *o.get<RectTransform>() : o.add<RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.sizeDelta = p.size;
    rt.setAnchoredPosition(p.at);
    return rt;
}

} // namespace zeph
