#pragma once
// Where the sources' sound goes. The audio system hands the backend the enabled sources once a frame; the
// backend moves their playback on by the time its device played (AudioSource::advance) and makes them heard
// from the sources' state (clip, position, effective volume, pitch, one-shots). The null backend is a clock
// only; a mixer backend reads the same state.
#include <vector>

namespace zeph {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `seconds` of real time passed since the last update (0 while the listener is paused).
    virtual void update(const std::vector<AudioSource*>& sources, float seconds) = 0;
};

} // namespace zeph
