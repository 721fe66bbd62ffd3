#pragma once
// An audio backend for tests that does what the device backend does, into memory: each engine frame it
// mixes the frame's time at `Rate` sound frames a second and moves the sources on by it.
#include "platform/audio/AudioBackend.h"
#include "platform/mixer/Mixer.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace zeph::test {

template <int Rate>
class MemoryAudioBackend : public AudioBackend {
public:
    explicit MemoryAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    void update(const std::vector<AudioSource*>& sources, float seconds) override {
        const int frames = static_cast<int>(std::lround(seconds * Rate));
        const std::size_t at = out.size();
        out.resize(at + 2 * static_cast<std::size_t>(frames));
        mixer_.mixAndAdvance(sources, out.data() + at, frames);
    }
    std::vector<float> out; // interleaved left, right

private:
    Mixer& mixer_;
};

} // namespace zeph::test
