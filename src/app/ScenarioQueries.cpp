/*
 * Answers the named questions a scenario asks of the running game, each as text, and finds scene
 * objects by path. A query name goes through find to one row of the table in all, whose function
 * takes the shared State and an argument and reads the engine or the game's static pointers at
 * that moment. When something needed is missing the helpers throw ScenarioError, though a few
 * read-outs answer "none" or an empty text instead. Only the log read-out writes to State, to
 * remember how far it got. Paths are resolved by object, which uses numbered and everyAt for the
 * "#N" form.
 */
#include "app/ScenarioQueries.h"

#include "animals/AnimalController.h"
#include "app/ScenarioComparison.h"
#include "app/ScenarioError.h"
#include "level/LevelsController.h"
#include "level/Tutorial.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "menu/ToastManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/CameraControllesAssaults.h"
#include "player/GenericShooter_Assault.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "state/GameEnum.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace zeph {

namespace {

std::string fmt(double v) {
    return ScenarioComparison::format(v);
}

// The static pointer is read afresh on each call, since a scene may have no player. Throwing here
// lets the read-outs use the reference without a check of their own, and ScenarioRunner::run adds
// the script line to the message.
playercontroller& player() {
    if (!playercontroller::Obj) throw ScenarioError("the scene has no player body");
    return *playercontroller::Obj;
}

LevelsController& level() {
    if (!LevelsController::_instance) throw ScenarioError("the scene has no level being played");
    return *LevelsController::_instance;
}

std::string readText(ScenarioQueries::State& s, const std::string& path) {
    SceneObject& o = ScenarioQueries::object(*s.engine, path);
    // object() throws when nothing is at the path, so the error below is left for an object that
    // exists but carries no Text.
    auto* text = o.get<Text>();
    if (!text) throw ScenarioError("\"" + path + "\" has no text element");
    return text->text;
}

std::string readActive(ScenarioQueries::State& s, const std::string& path) {
    return ScenarioQueries::object(*s.engine, path).activeInHierarchy() ? "true" : "false";
}

// An unsaved key and a key saved as an empty text both read as "", so an expectation cannot tell
// them apart.
std::string readPref(ScenarioQueries::State&, const std::string& key) {
    for (const auto& [k, v] : PreferenceStore::global().all())
        if (k == key) return v;
    return "";
}

std::string readTimeScale(ScenarioQueries::State& s, const std::string&) {
    return fmt(s.engine->timeScale());
}

std::string readScene(ScenarioQueries::State& s, const std::string&) {
    return s.engine->sceneName();
}

std::string readFov(ScenarioQueries::State&, const std::string&) {
    Camera* cam = Camera::main();
    if (!cam) throw ScenarioError("the scene has no main camera");
    return fmt(cam->fieldOfView);
}

std::string readHealth(ScenarioQueries::State&, const std::string&) {
    return fmt(player().hitpoints);
}

std::string readRemaining(ScenarioQueries::State&, const std::string&) {
    return fmt(level().remainingTargets);
}

std::string readTotal(ScenarioQueries::State&, const std::string&) {
    return fmt(level().totalTaregts);
}

// The player's eye: the body walks with the stick, the camera side-steps on the arrows.
std::string readPosition(ScenarioQueries::State&, const std::string& axis) {
    playercontroller& body = player();
    // Falls back on the body's own position when it has no camera set.
    const Vec3 p = body.mycamera ? body.mycamera->transform().position() : body.transform().position();
    if (axis == "x") return fmt(p.x);
    if (axis == "y") return fmt(p.y);
    if (axis == "z") return fmt(p.z);
    throw ScenarioError("position takes x, y or z, not \"" + axis + "\"");
}

// The gun in hand: the rifle or the assault rifle, whichever is out.
genericShooter& gun() {
    // The assault rifle is asked first, so it wins if both are active. The casts give the list one
    // element type. myScript can still be set after its object was destroyed, so that is tested
    // before the activity.
    for (genericShooter* g : {static_cast<genericShooter*>(GenericShooter_Assault::myScript),
                              static_cast<genericShooter*>(genericShooter::myScript)})
        if (g && !g->object().isDestroyed() && g->object().activeInHierarchy()) return *g;
    throw ScenarioError("the player holds no gun");
}

CameraControllesAssaults& look() {
    CameraControllesAssaults* c = CameraControllesAssaults::myScript;
    if (!c || c->object().isDestroyed()) throw ScenarioError("the scene has no look camera");
    return *c;
}

std::string readYaw(ScenarioQueries::State&, const std::string&) {
    return fmt(look().rotationX);
}

std::string readPitch(ScenarioQueries::State&, const std::string&) {
    return fmt(look().rotationY);
}

// The texts of the toasts on screen, oldest item of the pool first, one a line.
std::string readToasts(ScenarioQueries::State&, const std::string&) {
    std::string out;
    // Without a toast manager the answer is "", the same as when no toast shows; this read-out
    // does not throw.
    if (ToastManager* toasts = ToastManager::instance)
        for (const auto& ref : toasts->toastMessagesList) {
            ToastMessageItem* item = ref.get();
            // An entry of the pool counts only when it is set, showing, active and has a text
            // element. The null test has to come first, because the others go through item.
            if (!item || !item->isShowing() || !item->object().activeInHierarchy() || !item->toastText)
                continue;
            if (!out.empty()) out += '\n';
            out += item->toastText->text;
        }
    return out;
}

std::string readAmmo(ScenarioQueries::State&, const std::string&) {
    return fmt(gun().currentammo);
}

std::string readReserve(ScenarioQueries::State&, const std::string&) {
    return fmt(gun().ammo);
}

// The gun slot of the weapon object that is out, from 1 as --gun counts them (DisplayGun0 is gun 1).
std::string readGun(ScenarioQueries::State&, const std::string&) {
    const playercontroller& body = player();
    // The first active object wins. If Allguns[2] is the only one active, the answer is "3".
    for (std::size_t slot = 0; slot < body.Allguns.size(); ++slot) {
        const SceneObject* g = body.Allguns[slot].get();
        if (g && !g->isDestroyed() && g->activeInHierarchy()) return fmt(static_cast<double>(slot + 1));
    }
    throw ScenarioError("the player holds no gun");
}

std::string readOutcome(ScenarioQueries::State&, const std::string&) {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud) throw ScenarioError("the scene has no HUD");
    // Completion is tested first, so it wins should both flags be set.
    return hud->isLevelComplete ? "complete" : hud->isLevelFail ? "fail" : "playing";
}

std::string readPage(ScenarioQueries::State&, const std::string&) {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud) throw ScenarioError("the scene has no HUD");
    // A shown page without a heading element reads as "", which a script can tell from the "none"
    // of a page that is not shown.
    if (!hud->Levelcompleteset || !hud->Levelcompleteset->activeInHierarchy()) return "none";
    return hud->headingText ? hud->headingText->text : "";
}

// Living animals in play (active in the scene).
int livingAnimals(Engine& engine) {
    // Shared by readAnimals and dump, so `expect animals` and the dumped count agree.
    int n = 0;
    for (AnimalController* a : engine.findAll<AnimalController>())
        if (!a->isDead) ++n;
    return n;
}

std::string readAnimals(ScenarioQueries::State& s, const std::string&) {
    return fmt(livingAnimals(*s.engine));
}

// Living animals that took alarm and run for the escape point.
std::string readFleeing(ScenarioQueries::State& s, const std::string&) {
    int n = 0;
    // The escape behaviour alone is not enough: an animal whose checkAnimalBehaviour is unset is
    // not counted.
    for (AnimalController* a : s.engine->findAll<AnimalController>())
        if (!a->isDead && a->checkAnimalBehaviour &&
            a->behaviourenum == AnimalController::BehaviourEnum::escape)
            ++n;
    return fmt(n);
}

std::string readCoins(ScenarioQueries::State&, const std::string&) {
    return fmt(PreferenceStore::global().getInt(GameEnum::totalCoins, 0));
}

std::string readWave(ScenarioQueries::State&, const std::string&) {
    return fmt(level().currentWaveID);
}

std::string readVictim(ScenarioQueries::State&, const std::string&) {
    VictimBehaviour* v = VictimBehaviour::_instance;
    if (!v) throw ScenarioError("the scene has no victim");
    if (!v->filler) throw ScenarioError("the victim has no health bar");
    return fmt(v->filler->fillAmount());
}

std::string readTutorial(ScenarioQueries::State&, const std::string&) {
    // A scene without a tutorial is an ordinary answer here, not an error as a missing victim is,
    // so a script can expect "none".
    return Tutorial::Obj ? fmt(Tutorial::Obj->count) : "none";
}

// Reading consumes the lines: logSeen moves to the end of the log whether or not the expectation
// then holds, so a second `expect log` right after sees only newer lines.
std::string readLog(ScenarioQueries::State& s, const std::string&) {
    const auto& lines = Log::lines();
    // logSeen and firstKept() are sequence numbers, while from is an index into lines. With
    // firstKept() at 100, a logSeen of 120 gives index 20. A logSeen of 90 gives 0, because the
    // max keeps the unsigned subtraction from wrapping below zero.
    if (s.logSeen > Log::written()) s.logSeen = 0; // the log was cleared since
    // Lines that left the capture before this read are gone; the rest are new.
    const std::size_t from =
        static_cast<std::size_t>(std::max(s.logSeen, Log::firstKept()) - Log::firstKept());
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from) out += '\n';
        out += lines[i];
    }
    s.logSeen = Log::written();
    return out;
}

// Tells whether an element leaves anything on the screen. Being active and not transparent is not
// enough for two kinds: a filled image with a fill of 0 and an empty text draw nothing. Other
// graphics count as drawn.
bool drawn(const Graphic& g) {
    if (!g.isActiveAndEnabled() || g.effectiveAlpha() <= 0.0f) return false;
    if (const auto* image = dynamic_cast<const Image*>(&g))
        return image->type != Image::Type::filled || image->fillAmount() > 0.0f;
    if (const auto* text = dynamic_cast<const Text*>(&g)) return !text->text.empty();
    return true;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from x 0
// to 10 and one starting at x 10 give 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What the element at PATH lies over on the other canvases: every drawn image and text there, by name,
// except those filling the whole screen (the covers of pages, which hide everything by design).
std::string readCovers(ScenarioQueries::State& s, const std::string& path) {
    SceneObject& o = ScenarioQueries::object(*s.engine, path);
    const RectTransform* rt = o.get<RectTransform>();
    if (!rt) throw ScenarioError("\"" + path + "\" is not an interface element");
    // Compared on the screen and not in canvas units, since two canvases may have different scale
    // factors.
    const Rect mine = rt->screenRect();
    const Canvas* own = rt->canvas();
    std::vector<std::string> under;
    for (Graphic* g : s.engine->findAll<Graphic>()) {
        const Canvas* canvas = g->canvas();
        // Elements of the same canvas are skipped, so a button does not report its own label or
        // the panel it sits on.
        if (!canvas || canvas == own || !drawn(*g) || !g->rectTransform()) continue;
        const Rect r = g->rectTransform()->screenRect();
        const Vec2 screen = canvas->size() * canvas->scaleFactor();
        // Half a pixel of slack at each edge absorbs rounding: on a screen 1920 wide, an element
        // from 0.3 to 1919.8 still spans the full width. All four edges must reach for the element
        // to be left out.
        if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen.x - 0.5f &&
            r.y + r.height >= screen.y - 0.5f)
            continue;
        if (overlap(mine, r)) under.push_back(g->object().name);
    }
    // unique drops only neighbouring repeats, so the sort must come first. It also makes the
    // answer independent of the order in which findAll returns the graphics.
    std::sort(under.begin(), under.end());
    under.erase(std::unique(under.begin(), under.end()), under.end());
    std::string out;
    for (const std::string& name : under)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

// Built on the first call and kept until the program ends, so the pointers that find returns stay
// valid. A new query needs a function of type Read and a row here.
const std::vector<ScenarioQueries::Query>& ScenarioQueries::all() {
    static const std::vector<Query> queries{
        {"text", "PATH", readText},
        {"active", "PATH", readActive},
        {"pref", "KEY", readPref},
        {"timescale", "", readTimeScale},
        {"scene", "", readScene},
        {"fov", "", readFov},
        {"health", "", readHealth},
        {"remaining", "", readRemaining},
        {"total", "", readTotal},
        {"log", "", readLog},
        {"position", "AXIS", readPosition},
        {"ammo", "", readAmmo},
        {"reserve", "", readReserve},
        {"gun", "", readGun},
        {"outcome", "", readOutcome},
        {"coins", "", readCoins},
        {"wave", "", readWave},
        {"victim", "", readVictim},
        {"tutorial", "", readTutorial},
        {"page", "", readPage},
        {"fleeing", "", readFleeing},
        {"animals", "", readAnimals},
        {"yaw", "", readYaw},
        {"pitch", "", readPitch},
        {"toasts", "", readToasts},
        {"covers", "PATH", readCovers},
    };
    return queries;
}

// The whole name must match and case counts, so "Health" gives nullptr.
const ScenarioQueries::Query* ScenarioQueries::find(std::string_view name) {
    for (const auto& q : all())
        if (q.name == name) return &q;
    return nullptr;
}

namespace {

// "PATH#N": the path and N (from 1); N is 0 for a path without a number.
std::pair<std::string_view, int> numbered(std::string_view path) {
    // Only the last "#" counts, and everything after it must be digits. "Tree#3" gives "Tree" and
    // 3; "Tree#" and "Tree#3a" give the whole text and 0, so a "#" can also be part of a name.
    const auto hash = path.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == path.size()) return {path, 0};
    int n = 0;
    for (char ch : path.substr(hash + 1)) {
        // The limit is tested before each digit is added, so n reaches at most 1000009 and cannot
        // overflow. One more digit after a value above 100000 turns the whole text back into a
        // plain name.
        if (ch < '0' || ch > '9' || n > 100000) return {path, 0};
        n = n * 10 + (ch - '0');
    }
    return {path.substr(0, hash), n};
}

// Puts a parent before its children and keeps searching below a match, which gives the hierarchy
// order that "#N" counts in. A destroyed object drops out with everything under it.
void named(SceneObject& o, std::string_view name, std::vector<SceneObject*>& out) {
    if (o.isDestroyed()) return;
    if (o.name == name) out.push_back(&o);
    for (SceneObject* c : o.children())
        named(*c, name, out);
}

// Every object at PATH, active or not, in the order of the scene's hierarchy: for a name, every object of
// that name; for names joined by "/", the children of those names under the roots of the first.
std::vector<SceneObject*> everyAt(const Engine& engine, std::string_view path) {
    std::vector<SceneObject*> found;
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (SceneObject* r : engine.roots())
            named(*r, path, found);
        return found;
    }
    // With a slash the first name is matched against the roots only, while a lone name is looked
    // for at every depth.
    for (SceneObject* r : engine.roots())
        if (!r->isDestroyed() && r->name == path.substr(0, slash)) found.push_back(r);
    std::string_view rest = path.substr(slash + 1);
    // Each pass goes one level down from all matches so far. "A/B/C" starts with the roots named
    // A, takes their children named B, then the children of those named C. Once a level has no
    // match, found stays empty.
    while (!rest.empty()) {
        const auto next = rest.find('/');
        const std::string_view name = rest.substr(0, next);
        std::vector<SceneObject*> below;
        for (SceneObject* parent : found)
            for (SceneObject* c : parent->children())
                if (!c->isDestroyed() && c->name == name) below.push_back(c);
        found = std::move(below);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return found;
}

} // namespace

// A plain path goes to Engine::find, a numbered one to everyAt, so "Box" and "Box#1" can be
// different objects when the first Box in the hierarchy is inactive. "Box#0" has an N of 0 and is
// looked up as a plain name, "#0" included.
SceneObject& ScenarioQueries::object(Engine& engine, const std::string& path) {
    const auto [at, n] = numbered(path);
    if (n > 0) {
        std::vector<SceneObject*> all = everyAt(engine, at);
        // With three matches "#3" is the last and "#4" throws; the message gives the count, which
        // shows the highest N that would work.
        if (static_cast<std::size_t>(n) > all.size())
            throw ScenarioError("no object at \"" + path + "\" (the scene has " + std::to_string(all.size()) +
                                " at \"" + std::string(at) + "\")");
        return *all[static_cast<std::size_t>(n - 1)];
    }
    SceneObject* o = path.empty() ? nullptr : engine.find(path);
    if (!o || o->isDestroyed()) throw ScenarioError("no object at \"" + path + "\"");
    return *o;
}

// Siblings may share a name, so passing the result back to object() can find a different object.
std::string ScenarioQueries::pathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

// Tests the pointers itself where the read-outs would throw, so it also works in a scene without a
// player or a level. It leaves logSeen alone and takes no lines from the next `expect log`.
std::string ScenarioQueries::dump(State& state) {
    Engine& engine = *state.engine;
    nlohmann::json out;
    out["scene"] = engine.sceneName();
    out["time"] = engine.time();
    out["timescale"] = engine.timeScale();
    // Created as an empty object, so a store without keys prints {} and not null; texts starts as
    // an array for the same reason.
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : PreferenceStore::global().all())
        prefs[key] = value;
    out["prefs"] = prefs;
    nlohmann::json texts = nlohmann::json::array();
    for (Text* t : engine.findAll<Text>())
        if (t->isActiveAndEnabled()) texts.push_back({{"path", pathOf(t->object())}, {"text", t->text}});
    out["texts"] = texts;
    out["health"] =
        playercontroller::Obj ? nlohmann::json(playercontroller::Obj->hitpoints) : nlohmann::json();
    auto* lvl = LevelsController::_instance;
    out["remaining"] = lvl ? nlohmann::json(lvl->remainingTargets) : nlohmann::json();
    out["total"] = lvl ? nlohmann::json(lvl->totalTaregts) : nlohmann::json();
    out["animals"] = livingAnimals(engine);
    // An indent of -1 keeps the output on one line. The replace handler puts the replacement
    // character where a text holds invalid UTF-8; the default handler would throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace zeph
