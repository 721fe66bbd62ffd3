#pragma once
// An audio source on a scene object. It plays one clip of `clipLength` seconds; until the mixer lands it
// is silent but honest about time: a played clip counts as playing until that much real time has passed
// (for ever when looping) or it is stopped.
#include "platform/core/Engine.h"

namespace zeph {

class AudioSource : public BehaviourOf<AudioSource> {
public:
    float clipLength = 0.0f; // seconds; 0 means no clip
    float volume = 1.0f;     // 0..1
    bool loop = false;

    AudioSource() = default;
    // A copy takes the settings, not the playback.
    AudioSource(const AudioSource& other);

    // Starts the clip from its beginning; nothing happens without a clip or while the source is inactive.
    void play();
    void stop();
    bool isPlaying() const;

    void onDisable() override { stop(); }

private:
    bool playing_ = false;
    double startedAt_ = 0.0; // engine real time
};

} // namespace zeph
