#pragma once
// The one background-music player: a looping audio source on an object that outlives scene loads. The menu
// starts its music through the clip manager (index 0), a level's HUD stops it when the level scene is made.
//     BGSoundManager::Instance()->StopPlaying();
// Instance() never fails: without a player in the process one is made, on a new object "BGSoundManager".
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <memory>

namespace zeph {

class BGSoundManager : public BehaviourOf<BGSoundManager> {
public:
    BGSoundManager() = default;
    // A copy is a player of its own: it makes its source when it wakes.
    BGSoundManager(const BGSoundManager& other);

    // The existing player, else the first one in the scene, else a new one.
    static BGSoundManager* Instance();

    void awake() override;
    void references(RefList& refs) override;

    // Plays the clip from its start, looping; a clip already playing (the same one too) starts over.
    void PlayAudioClip(std::shared_ptr<const AudioClip> clip);
    void StopPlaying();
    // 0..100 percent of full volume.
    void SetVolume(float percent);

    // The music source (made on first use).
    AudioSource& source();

private:
    // Makes the source, sets full volume and keeps the object across loads; once.
    void setUp();

    Ref<AudioSource> source_;
    bool setUp_ = false;
};

} // namespace zeph
