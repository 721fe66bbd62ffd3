#pragma once
// The cartridge case template's behaviour: a case that lands while its audio source is silent rattles
// with one of its clips. It hears the landing through a trigger collider on its object, slightly larger
// than its solid one.
#include "platform/core/Engine.h"
#include "player/WeaponAudio.h"

#include <vector>

namespace zeph {

class AudioSource;

class shell : public BehaviourOf<shell> {
public:
    Ref<AudioSource> myAudioSource; // the own source when left empty
    std::vector<SoundClip> shellsounds;

    shell() = default;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void references(RefList& refs) override;
};

} // namespace zeph
