#pragma once
// The sound of the desktop build: an SDL audio device (48 kHz, stereo, float) fed from the main thread with
// SDL_QueueAudio by the mixing backend (see MixingBackend), so no callback thread touches the game's state.
//
// Where no audio device opens (no sound card, SDL_AUDIODRIVER naming nothing usable) it says so in one log
// line and plays silently, keeping the time like the null backend. The game puts its clips into
// mixer().clips() before the first frame.
#include "platform/mixer/MixingBackend.h"

namespace zeph {

class SdlAudioBackend : public MixingBackend {
public:
    static constexpr int sampleRate = Mixer::defaultSampleRate;

    SdlAudioBackend();
};

} // namespace zeph
