#pragma once
// A renderer whose mesh bends with a skeleton (animals, hands). The bones are the descendants of `rootBone`;
// until the renderer lands it only carries that reference and the bounds switch.
#include "platform/core/RefList.h"
#include "platform/render/Renderer.h"

namespace zeph {

class SkinnedRenderer : public BehaviourOf<SkinnedRenderer, Renderer> {
public:
    Ref<SceneObject> rootBone;        // empty: the renderer's own object
    bool updateWhenOffscreen = false; // keep posing the mesh while no camera sees it

    using BehaviourOf<SkinnedRenderer, Renderer>::BehaviourOf;

    void references(RefList& refs) override { refs.remap(rootBone); }
};

} // namespace zeph
