#include "menu/BGSoundManager.h"

#include "menu/KeptInstance.h"
#include "platform/core/RefList.h"

namespace zeph {

namespace {
// The player callers reach; reads empty once its object is gone (with its engine, too).
Ref<BGSoundManager> current;
} // namespace

BGSoundManager::BGSoundManager(const BGSoundManager& other) : BehaviourOf<BGSoundManager>(other) {}

BGSoundManager* BGSoundManager::Instance() {
    if (BGSoundManager* p = current.get()) return p;
    BGSoundManager& found = findOrMakeInstance<BGSoundManager>("BGSoundManager");
    // Made inside a build or a lifecycle callback, the player wakes later: it must work now.
    found.setUp();
    return &found;
}

void BGSoundManager::awake() {
    setUp();
}

void BGSoundManager::references(RefList& refs) {
    refs.clear(source_);
}

void BGSoundManager::setUp() {
    if (!current) current = this;
    if (setUp_) return;
    setUp_ = true;
    AudioSource* s = object().get<AudioSource>();
    if (!s) s = &object().add<AudioSource>();
    source_ = s;
    s->volume = 1.0f;
    object().engine().keepAcrossLoads(object());
}

AudioSource& BGSoundManager::source() {
    setUp();
    if (!source_) source_ = &object().add<AudioSource>();
    return *source_;
}

void BGSoundManager::PlayAudioClip(std::shared_ptr<const AudioClip> clip) {
    AudioSource& s = source();
    if (s.isPlaying()) s.stop();
    s.clip = std::move(clip);
    s.loop = true;
    s.play();
}

void BGSoundManager::StopPlaying() {
    AudioSource& s = source();
    if (s.isPlaying()) s.stop();
}

void BGSoundManager::SetVolume(float percent) {
    source().volume = percent * 0.01f;
}

} // namespace zeph
