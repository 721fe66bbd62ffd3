#pragma once
// The ear of the game: a volume over every sound and a pause of all playback. Both hold for the whole
// process (every scene, every engine) and are not saved; the settings page switches the volume.
namespace zeph {

class AudioListener {
public:
    // 0 silent .. 1 full; values outside are clamped, NaN counts as 0.
    static float volume() { return volume_; }
    static void setVolume(float volume);
    // While paused no source moves on and everything is silent; sources keep their places and still count
    // as playing.
    static bool paused() { return paused_; }
    static void setPaused(bool paused) { paused_ = paused; }

private:
    static inline float volume_ = 1.0f;
    static inline bool paused_ = false;
};

} // namespace zeph
