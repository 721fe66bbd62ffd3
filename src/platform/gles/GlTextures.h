#pragma once
// Textures the renderers share by name on the current OpenGL ES context: a camera that draws into a target
// texture ("MiniMap") registers it, and an interface image whose sprite has that name shows it. Ids are GL
// texture names; 0 means none. Main thread only, like every GL call.
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace zeph {

class GlTextures {
public:
    struct Entry {
        unsigned id = 0;
        glm::vec2 size{0.0f}; // pixels
    };

    static void set(const std::string& name, unsigned id, glm::vec2 size) { table()[name] = {id, size}; }
    static Entry get(const std::string& name) {
        auto it = table().find(name);
        return it == table().end() ? Entry{} : it->second;
    }
    static void clear() { table().clear(); }

private:
    static std::unordered_map<std::string, Entry>& table() {
        static std::unordered_map<std::string, Entry> t;
        return t;
    }
};

} // namespace zeph
