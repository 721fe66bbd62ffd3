#pragma once
// A surface description: the shader that draws it and its base colour.
#include <glm/glm.hpp>

#include <string>

namespace zeph {

struct Material {
    std::string shader = "Standard";
    glm::vec4 color{1.0f};
};

} // namespace zeph
