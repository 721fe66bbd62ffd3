/*
 * Answers the bot's questions about the scene by looking at the live objects on each call. World
 * questions start from the main camera: a point must first project onto the screen, then pass a
 * physics ray from the eye, and animals() and markers() put both tests to each candidate.
 * Interface questions go through element(), which hides whatever is inactive, so text, fill and
 * position readers share one rule for "not shown". Without a camera the view falls back to the
 * origin looking along +z, and nothing counts as on screen.
 */
#include "app/bot/BotView.h"

#include "app/bot/BotAim.h"

#include "content/AnimalMeshes.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace zeph {

namespace {

// Walks up the parents from `o`; the owner counts as part of itself, and a null `o` gives false.
bool isPartOf(const SceneObject* o, const SceneObject* owner) {
    for (; o; o = o->parent())
        if (o == owner) return true;
    return false;
}

// Goes depth first, parent before children. An inactive object ends its whole branch, and the line
// break is added only between texts, so the result neither starts nor ends with an added one.
void collectTexts(const SceneObject& o, std::string& out) {
    if (!o.activeInHierarchy()) return;
    if (const auto* t = o.get<Text>(); t && !t->text.empty()) {
        if (!out.empty()) out += '\n';
        out += t->text;
    }
    for (const SceneObject* c : o.children())
        collectTexts(*c, out);
}

// Whether a drawn mesh is an animal's: one of the species' models, or the plain one.
bool isAnimalMesh(const std::string& mesh) {
    // animals() skips a mesh whose species is not in this list, so a new species has to be added
    // here to be seen.
    for (auto s : {AnimalSpecies::generic, AnimalSpecies::deer, AnimalSpecies::moose, AnimalSpecies::boar,
                   AnimalSpecies::wolf, AnimalSpecies::bear, AnimalSpecies::eagle})
        if (mesh == AnimalMeshes::meshId(s)) return true;
    return false;
}

// Counts the object itself and everything below it, but stops at an inactive object along with its
// children.
int countShown(const SceneObject& o, std::string_view name) {
    if (!o.activeInHierarchy()) return 0;
    int n = o.name == name ? 1 : 0;
    for (const SceneObject* c : o.children())
        n += countShown(*c, name);
    return n;
}

} // namespace

Camera* BotView::camera() const {
    return Camera::main();
}

Vec3 BotView::eye() const {
    const Camera* c = camera();
    return c ? c->transform().position() : Vec3(0.0f);
}

Vec3 BotView::forward() const {
    const Camera* c = camera();
    return c ? c->transform().forward() : Vec3(0.0f, 0.0f, 1.0f);
}

float BotView::yaw() const {
    const Vec3 f = forward();
    // With x first and z second, looking along +z gives 0 and along +x gives 90 degrees.
    return glm::degrees(std::atan2(f.x, f.z));
}

float BotView::pitch() const {
    const Vec3 f = forward();
    return glm::degrees(std::atan2(f.y, std::hypot(f.x, f.z)));
}

float BotView::fieldOfView() const {
    const Camera* c = camera();
    return c ? c->fieldOfView : 60.0f;
}

Vec2 BotView::turnTo(const Vec3& world) const {
    const Vec3 d = world - eye();
    const float yawTo = glm::degrees(std::atan2(d.x, d.z));
    const float pitchTo = glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
    // Only yaw needs wrapping: from a view at -170 to a target at 170 the plain difference is 340,
    // while the short turn is -20. Pitch stays within -90 to 90 on both sides.
    return {BotAim::wrap(yawTo - yaw()), pitchTo - pitch()};
}

Vec2 BotView::screenSize() const {
    return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

bool BotView::onScreen(const Vec3& world, Vec2* screen) const {
    const Camera* c = camera();
    if (!c) return false;
    const Vec3 p = c->worldToScreenPoint(world);
    const Vec2 size = screenSize();
    // A point behind the eye can still project to a pixel, so depth is tested as well. The far
    // edges are exclusive: on a screen 1920 wide, x = 1920 is already outside.
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= size.x || p.y >= size.y) return false;
    // Written only on success; otherwise the caller's value stays as it was.
    if (screen) *screen = Vec2(p.x, p.y);
    return true;
}

bool BotView::inSight(const Vec3& world, const SceneObject* owner, float slack) const {
    const Vec3 from = eye();
    const Vec3 d = world - from;
    const float length = glm::length(d);
    // A point at the eye itself has no direction, and the division below would be by nearly zero.
    if (length < 1e-3f) return true;
    RayHit hit;
    // The ray runs `slack` past the point, and hitting nothing means nothing is in the way.
    if (!Physics::raycast(from, d / length, hit, length + slack)) return true;
    // With a point 10 m away and a slack of 0.4, a hit at 9.6 m or farther is taken as the point
    // itself. A hit at 5 m blocks the view unless it belongs to the owner.
    if (hit.distance >= length - slack) return true;
    return owner &&
           (isPartOf(hit.object, owner) || (hit.collider && isPartOf(&hit.collider->object(), owner)));
}

std::vector<SeenAnimal> BotView::animals() const {
    std::vector<SeenAnimal> seen;
    const Vec3 from = eye();
    for (Renderer* r : engine_.findAll<Renderer>()) {
        if (!isAnimalMesh(r->mesh)) continue;
        // The wounded animal of a rescue level is drawn on its body itself, with its hit volume below it.
        const bool wounded = r->object().find("VictimHit") != nullptr;
        // For other animals the mesh hangs under the body, so the body is the renderer's parent; a
        // renderer without a parent is skipped.
        SceneObject* body = wounded ? &r->object() : r->object().parent();
        if (!body || !body->activeInHierarchy()) continue;
        SeenAnimal a;
        a.body = body;
        a.position = body->transform().position();
        // Fills one part's position and its seen flag. The position is written even when the part
        // is hidden, so a reader has to check the flag; a part that does not exist keeps the
        // defaults, zero and not seen.
        auto part = [&](const char* name, Vec3& at, bool& isSeen) {
            const SceneObject* p = body->findDescendant(name);
            if (!p) return;
            at = p->transform().position();
            isSeen = onScreen(at) && inSight(at, body);
        };
        part("Head", a.head, a.headSeen);
        part(wounded ? "VictimHit" : "Body", a.chest, a.chestSeen);
        part("Lungs", a.lungs, a.lungsSeen);
        // One visible part is enough to report the animal.
        if (!a.headSeen && !a.chestSeen && !a.lungsSeen) continue;
        // A wave's animal is a "Body" (or "Eagle") in a group that carries the name of its kind; a spawned
        // or lone body carries the name itself.
        const bool inGroup = body->name == "Body" || body->name == "Eagle";
        a.kind = inGroup && body->parent() ? body->parent()->name : body->name;
        a.distance = glm::length(a.position - from);
        // A body without an Animator is reported as not down.
        if (const auto* pose = body->get<Animator>()) a.down = pose->currentState() == "Dead";
        a.victim = wounded;
        seen.push_back(a);
    }
    return seen;
}

std::vector<Vec3> BotView::markers() const {
    std::vector<Vec3> seen;
    for (SceneObject* m : engine_.findAllWithTag("NextWaveTrigger")) {
        if (!m->activeInHierarchy()) continue;
        // The point 0.3 above the marker's origin is both the one tested and the one returned, so
        // callers get the raised position.
        const Vec3 at = m->transform().position() + Vec3(0.0f, 0.3f, 0.0f);
        if (onScreen(at) && inSight(at, m, 1.0f)) seen.push_back(at);
    }
    return seen;
}

SceneObject* BotView::element(std::string_view path) const {
    SceneObject* o = engine_.find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

std::string BotView::text(std::string_view path) const {
    const SceneObject* o = element(path);
    const auto* t = o ? o->get<Text>() : nullptr;
    return t ? t->text : std::string();
}

std::string BotView::textsUnder(std::string_view path) const {
    std::string out;
    if (const SceneObject* o = element(path)) collectTexts(*o, out);
    return out;
}

float BotView::fill(std::string_view path) const {
    const SceneObject* o = element(path);
    const auto* image = o ? o->get<Image>() : nullptr;
    // -1 keeps "not shown" apart from an empty bar, which reads 0.
    return image ? image->fillAmount() : -1.0f;
}

bool BotView::centreOf(std::string_view path, Vec2& centre) const {
    const SceneObject* o = element(path);
    const auto* rect = o ? o->get<RectTransform>() : nullptr;
    if (!rect) return false;
    centre = rect->screenRect().center();
    return true;
}

int BotView::count(std::string_view name) const {
    int n = 0;
    for (const SceneObject* root : engine_.roots())
        n += countShown(*root, name);
    return n;
}

BotView::GunSound BotView::gunSound() const {
    GunSound heard;
    // The shot sounds from the barrel, the part that carries the muzzle.
    for (AudioSource* source : engine_.findAll<AudioSource>()) {
        // The first source with a "Muzzle" below its object is taken as the gun; when there is
        // none, the defaults report silence and no shots.
        if (!source->object().find("Muzzle")) continue;
        heard.sounding = source->isPlaying();
        heard.shots = source->oneShotCount();
        heard.position = source->time();
        break;
    }
    return heard;
}

bool BotView::onAnimal() const {
    if (shown("AnimalDetails")) return true;
    const SceneObject* cross = element("Crosshair");
    const auto* image = cross ? cross->get<Image>() : nullptr;
    // Green is tested along with red because a white crosshair is also high in red.
    return image && image->color.r > 0.9f && image->color.g < 0.1f;
}

} // namespace zeph
