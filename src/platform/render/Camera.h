#pragma once
// A camera on a scene object: it looks along its object's forward axis (left-handed, x right, y up, z
// forward). Until the renderer lands it carries what drawing will need and answers the projection questions
// the game asks (world to viewport or screen and back, rays through screen points).
//
// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right of the camera's view, with z
// the depth in metres along the camera's forward axis; screen points are the same in pixels of the camera's
// pixel rectangle. A point behind the camera has z < 0 (and its x, y mirrored, as a projection gives them).
// The aspect is the pixel rectangle's width over its height; the pixel size is the target texture's when the
// camera draws into one, else the screen's (the input system's screen size, 1280x720 without one).
#include "platform/core/Engine.h"
#include "platform/render/Ray.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zeph {

class Camera : public BehaviourOf<Camera> {
public:
    static constexpr int layerCount = 32;
    static constexpr float defaultScreenWidth = 1280.0f;
    static constexpr float defaultScreenHeight = 720.0f;

    enum class ClearMode { sky, solidColor, depthOnly, nothing };

    float fieldOfView = 60.0f;    // vertical, degrees; perspective cameras
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in metres; orthographic cameras

    float depth = 0.0f; // draw order: lower depths draw first, higher ones on top
    ClearMode clearMode = ClearMode::sky;
    glm::vec4 clearColor{0.19f, 0.3f, 0.47f, 1.0f}; // RGBA 0..1, for ClearMode::solidColor
    std::uint32_t cullingMask = 0xffffffffu;        // bit n set: layer n is drawn
    // Distance beyond which objects of each layer are not drawn; 0 means the far plane.
    std::array<float, layerCount> layerCullDistances{};

    // Part of the target the camera draws into, as fractions of it: x, y of the bottom-left corner, width,
    // height.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::string targetTexture;           // empty: the screen
    glm::vec2 targetTextureSize{256.0f}; // pixels, when drawing into `targetTexture`
    // A map of the land: the camera draws only the fixed scenery (the ground and what is merged with it),
    // not what moves (animals, the player's gun, the weather). Into a target texture, its picture is then
    // drawn again only when its view, its settings, the light or the scenery changed.
    bool sceneryOnly = false;

    // Image filters, applied to what the camera drew.
    bool posterize = false;  // posterize: colours snapped to `posterizeLevels` steps per channel
    int posterizeLevels = 4; // 2 and up
    // A thermal view (the infrared view): cold things dark by their brightness (in posterize's bands when it
    // is on), warm ones, the renderers in an additive shader, bright; what stands in front still hides them.
    bool thermal = false;
    bool focusBlur = false;      // focus blur: sharp at `focusDistance`, blurrier away from it
    float focusDistance = 10.0f; // metres
    float aperture = 5.6f;       // f-number; smaller blurs more

    Camera() = default;

    // The main camera: the first enabled camera on an active object tagged "MainCamera". When every such
    // camera is disabled, the first of them, so that the HUD can switch the player's camera back on through
    // it. nullptr when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in draw order (depth, then hierarchy order).
    static std::vector<Camera*> allByDepth();

    // ---- the view ----
    glm::vec2 targetSize() const; // pixels of the whole target (screen or texture)
    glm::vec4 pixelRect() const;  // x, y, width, height in pixels of the target
    float aspect() const;         // width over height of the pixel rectangle

    // ---- projection ----
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // z is the depth in metres along the camera's forward axis.
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    // A ray from the near plane through the point (pixels or viewport units), unit direction.
    Ray screenPointToRay(Vec2 screen) const;
    Ray viewportPointToRay(Vec2 viewport) const;

    // ---- culling ----
    bool drawsLayer(int layer) const;
    // How far objects of the layer are drawn: its cull distance, or the far plane when that is 0 (or beyond
    // it).
    float cullDistance(int layer) const;
    // Whether a point of the layer is inside the view: in the culling mask, between the near plane and the
    // layer's cull distance, and within the view's sides.
    bool sees(const Vec3& world, int layer = 0) const;

private:
    Vec3 toView(const Vec3& world) const;
    Vec3 fromView(const Vec3& view) const;
    // Half-extent of the view at depth z (x, y), in metres.
    Vec2 halfExtent(float z) const;
};

} // namespace zeph
