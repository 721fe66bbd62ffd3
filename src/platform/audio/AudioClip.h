#pragma once
// A sound: its name and length. Clips are shared (std::shared_ptr<const AudioClip>) by every source that
// plays them; the samples come with the mixer.
#include <memory>
#include <string>

namespace zeph {

struct AudioClip {
    std::string name;
    float length = 0.0f; // seconds at pitch 1

    static std::shared_ptr<const AudioClip> make(std::string name, float length) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
    }
};

} // namespace zeph
