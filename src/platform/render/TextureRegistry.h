#pragma once
// Textures a material can name (Material::mainTexture), made in code: the game registers a recipe under each
// name when it starts, and the GPU renderer makes the picture the first time a material asks for it. A name
// nobody registered draws untextured.
//
// A texture is a detail map that multiplies the mesh's own colours: a texel of mid grey (128) leaves the
// colour as it is, darker texels darken it, lighter ones lighten it up to twice. So one grass texture serves
// green meadows and dry yellow ones alike. Textures tile: the renderer repeats them, projected along the
// surface's main axis in the object's space, one tile per metre times the material's mainTextureScale.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeph {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, top row first

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

class TextureRegistry {
public:
    using Build = std::function<TextureData()>;

    // Registers (or replaces) the recipe of `name`.
    void add(const std::string& name, Build build);
    // The recipe of `name`; nullptr for an empty or unknown name.
    const Build* find(const std::string& name) const;
    std::size_t size() const { return recipes_.size(); }

private:
    std::unordered_map<std::string, Build> recipes_;
};

} // namespace zeph
