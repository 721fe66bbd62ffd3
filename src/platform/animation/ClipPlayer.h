#pragma once
// A clip player: plays one named clip at a time (shots, reloads, camera moves).
#include "platform/core/Engine.h"

#include <map>
#include <string>

namespace zeph {

class ClipPlayer : public BehaviourOf<ClipPlayer> {
public:
    std::map<std::string, float> clips; // name -> length in seconds
    float speed = 1.0f;
    bool playAutomatically = false;
    std::string defaultClip;

    ClipPlayer() = default;

    // Plays a clip from its start; false when there is no clip of that name.
    bool play(const std::string& clip);
    bool play() { return play(defaultClip); }
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& clip) const;
    float clipLength(const std::string& clip) const; // 0 when unknown
    const std::string& currentClip() const { return current_; }
    float time() const { return time_; }
    void setTime(float seconds);
    float normalizedTime() const;
    void setNormalizedTime(float t);

    void start() override;
    void update() override;

private:
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
};

} // namespace zeph
