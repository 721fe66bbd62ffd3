#pragma once
// Scene-wide render settings (fog for now; sky and fog colour come with the renderer).
namespace zeph {

class RenderSettings {
public:
    static inline bool fog = false;
};

} // namespace zeph
