#pragma once
// Plays nothing out loud but keeps the time honestly: every source moves on by the real time that passed,
// so "is playing" and "silent" mean in a headless run what they mean with speakers.
#include "platform/audio/AudioBackend.h"

namespace zeph {

class NullAudioBackend : public AudioBackend {
public:
    void update(const std::vector<AudioSource*>& sources, float seconds) override;
};

} // namespace zeph
