#pragma once
// The pool of one-shot interface players. A sound takes the first free player; only when every player is
// busy is a new one made, so the pool grows to the most sounds that ever overlapped and never shrinks. The
// pool outlives scene loads; after each load every player is silenced (a busy one stays busy until its
// clip's time is up).
//     SoundManager::Instance()->PlayAudioClip(click, 1.0f);
#include "menu/PlaySound.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

#include <memory>
#include <vector>

namespace zeph {

class SoundManager : public BehaviourOf<SoundManager> {
public:
    std::vector<Ref<PlaySound>> players; // in the order they were made
    Ref<SceneObject> playerTemplate;     // copied for a new player when set (scene content)
    bool isMute = false;                 // given to each new player's source

    SoundManager() = default;
    // A copy makes its own players.
    SoundManager(const SoundManager& other);

    // The existing pool, else the first one in the scene, else a new one on an object "SoundManager".
    static SoundManager* Instance();

    void awake() override;
    void references(RefList& refs) override;

    // Plays the clip on a free player at `volume` (0..1); a missing clip does nothing.
    void PlayAudioClip(std::shared_ptr<const AudioClip> clip, float volume);
    // Silences every player (after a scene load).
    void StopAll();

private:
    void setUp();
    PlaySound& createPlayer();

    bool setUp_ = false;
};

} // namespace zeph
