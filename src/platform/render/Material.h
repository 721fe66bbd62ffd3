#pragma once
// A surface description: the shader that draws it, its base colour and its main texture with the texture's
// offset and scale in uv units. A plain value: whoever holds one owns it; share a material between renderers
// with a std::shared_ptr<const Material> (see Renderer::sharedMaterial).
#include <glm/glm.hpp>

#include <string>
#include <utility>

namespace zeph {

struct Material {
    std::string shader = "Standard";
    glm::vec4 color{1.0f};   // RGBA, 0..1
    std::string mainTexture; // texture name; empty for none
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};

    Material() = default;
    // Scene code names the shader and colour and leaves the rest.
    Material(std::string shaderName, glm::vec4 baseColor = glm::vec4(1.0f), std::string texture = {},
             glm::vec2 textureOffset = glm::vec2(0.0f), glm::vec2 textureScale = glm::vec2(1.0f))
        : shader(std::move(shaderName)), color(baseColor), mainTexture(std::move(texture)),
          mainTextureOffset(textureOffset), mainTextureScale(textureScale) {}

    bool operator==(const Material&) const = default;
};

} // namespace zeph
