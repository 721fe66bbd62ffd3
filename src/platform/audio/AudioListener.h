#pragma once
// The ear of the game: a volume over every sound and a pause of all playback. Both hold for every scene of
// an engine (the current engine's context holds the listener; a new engine starts at full volume, not
// paused) and are not saved; the settings page switches the volume.
namespace zeph {

class AudioListener {
public:
    // 0 silent .. 1 full; values outside are clamped, NaN counts as 0.
    static float volume() { return current().volume_; }
    static void setVolume(float volume);
    // While paused no source moves on and everything is silent; sources keep their places and still count
    // as playing.
    static bool paused() { return current().paused_; }
    static void setPaused(bool paused) { current().paused_ = paused; }

private:
    AudioListener() = default;
    // The listener of the current engine, made on first use.
    static AudioListener& current();

    float volume_ = 1.0f;
    bool paused_ = false;
};

} // namespace zeph
