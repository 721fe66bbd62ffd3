#pragma once
// A sound: its name, its length and the id of its samples. Clips are shared (std::shared_ptr<const
// AudioClip>) by every source that plays them; a mixer finds the samples by the id in its clip library, where
// the game registered them. The id is the name unless it is given.
#include <memory>
#include <string>

namespace zeph {

struct AudioClip {
    std::string name;
    float length = 0.0f; // seconds at pitch 1
    std::string id;      // the samples it sounds

    static std::shared_ptr<const AudioClip> make(std::string name, float length) {
        std::string id = name;
        return make(std::move(name), length, std::move(id));
    }
    static std::shared_ptr<const AudioClip> make(std::string name, float length, std::string id) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, std::move(id)});
    }
};

} // namespace zeph
