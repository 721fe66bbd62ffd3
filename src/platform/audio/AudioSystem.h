#pragma once
// Moves every enabled audio source on, once a frame at its start, by the real (unscaled) time of that frame:
// sounds keep playing while the game is paused at time scale 0, as they would from speakers. A source played
// during a frame first moves on in the next one. The backend is the null one until another is set.
#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Trackable.h"

#include <memory>
#include <vector>

namespace zeph {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::audio;
    AudioSystem();
    ~AudioSystem() override;

    // The engine's audio system, made on first use.
    static AudioSystem& get();

    // The system owns the backend; nullptr puts the null backend back.
    AudioBackend& setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() const { return *backend_; }

    // Sources register themselves while enabled.
    void add(AudioSource& source);
    void remove(AudioSource& source);
    // The registered sources that still exist, in order of registration.
    std::vector<AudioSource*> sources() const;

    void readInput() override;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<AudioSource*> frameSources_;
};

} // namespace zeph
