/*
 * Makes a fixed pool of dust objects at start and reuses them on ground contacts. Without a HUD or
 * its dust template at start the pool stays empty and contacts show nothing.
 */
#include "player/Legs.h"

#include "animals/AnimalController.h"
#include "level/UIcontrol.h"
#include "platform/core/RefList.h"
#include "platform/physics/Collider.h"

namespace zeph {

void Legs::start() {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud || !hud->legsDustParticle) return;
    for (int i = 0; i < dustCount; ++i) {
        SceneObject& dust = Engine::get().copyOf(*hud->legsDustParticle, &object());
        dust.transform().setLocalPosition(Vec3(0.0f));
        dust.transform().setLocalScale(Vec3(1.0f));
        dust.transform().setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Inactive marks a copy as free, which is what onTriggerEnter looks for.
        dust.setActive(false);
        dustParticleArray.emplace_back(&dust);
    }
}

void Legs::onTriggerEnter(Collider& other) {
    if (other.object().tag != "Ground") return;
    AnimalController* animal = object().getInParent<AnimalController>();
    if (!animal || animal->isDead) return;
    // Takes the first free effect; while all of them are still showing, the contact adds no dust.
    for (auto& dust : dustParticleArray) {
        if (dust && !dust->activeInHierarchy()) {
            dust->setActive(true);
            return;
        }
    }
}

void Legs::references(RefList& refs) {
    refs.clear(dustParticleArray);
}

} // namespace zeph
