/*
 * Gives each clip to a player that is not busy, or to a new one, and runs the play routine on the
 * pool's own object. The registered pool is held in current, which both Instance and awake fill
 * through setUp. The scene watch that setUp installs reaches the players through the same
 * reference.
 */
#include "menu/SoundManager.h"

#include "menu/KeptInstance.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"

#include <string>

namespace zeph {

namespace {

Ref<SoundManager> current;

// Tells the pool of each scene load: the sounds of the old scene must not run on into the new one.
class SoundPoolSceneWatch : public EngineSystem {
public:
    void sceneLoaded() override {
        if (SoundManager* pool = current.get()) pool->StopAll();
    }
};

} // namespace

// setUp_ is not copied, so a copy goes through its own set-up.
SoundManager::SoundManager(const SoundManager& other)
    : BehaviourOf<SoundManager>(other), playerTemplate(other.playerTemplate), isMute(other.isMute) {}

SoundManager* SoundManager::Instance() {
    if (SoundManager* p = current.get()) return p;
    SoundManager& found = findOrMakeInstance<SoundManager>("SoundManager");
    // Needed whether or not awake has run on the pool found: setUp_ lets the rest of the set-up
    // happen once.
    found.setUp();
    return &found;
}

void SoundManager::awake() {
    setUp();
}

void SoundManager::references(RefList& refs) {
    refs.remap(playerTemplate);
    refs.clear(players);
}

void SoundManager::setUp() {
    // Comes before the setUp_ test, so a pool already set up can still register when current is
    // empty.
    if (!current) current = this;
    if (setUp_) return;
    setUp_ = true;
    object().engine().keepAcrossLoads(object());
    object().engine().system<SoundPoolSceneWatch>();
}

void SoundManager::PlayAudioClip(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!clip) return;
    PlaySound* free = nullptr;
    for (auto& p : players)
        if (p && !p->isPlayingClip) {
            free = p.get();
            break;
        }
    if (!free) {
        Log::info("SoundManager:: all players busy, creating a new one");
        free = &createPlayer();
    }
    startRoutine(PlaySound::play(Ref<PlaySound>(free), std::move(clip), volume));
}

PlaySound& SoundManager::createPlayer() {
    Engine& engine = object().engine();
    SceneObject& o = playerTemplate ? engine.copyOf(*playerTemplate, &object())
                                    : engine.createObject("PlaySound", &object());
    o.setActive(true);
    PlaySound* player = o.get<PlaySound>();
    // A template may lack the component, and an object made from scratch starts without it.
    if (!player) player = &o.add<PlaySound>();
    AudioSource& s = player->source();
    s.mute = isMute;
    s.volume = 1.0f;
    players.emplace_back(player);
    // The player is already in the list, so names count from 1: the first is "PlaySound1".
    o.name = "PlaySound" + std::to_string(players.size());
    return *player;
}

void SoundManager::StopAll() {
    for (auto& p : players)
        if (p) p->stop();
}

} // namespace zeph
