#include "app/ScenarioQueries.h"

#include "animals/AnimalController.h"
#include "app/ScenarioComparison.h"
#include "app/ScenarioError.h"
#include "level/LevelsController.h"
#include "level/Tutorial.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "state/GameEnum.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zeph {

namespace {

std::string fmt(double v) {
    return ScenarioComparison::format(v);
}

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
    auto* text = o.get<Text>();
    if (!text) throw ScenarioError("\"" + path + "\" has no text element");
    return text->text;
}

std::string readActive(ScenarioQueries::State& s, const std::string& path) {
    return ScenarioQueries::object(*s.engine, path).activeInHierarchy() ? "true" : "false";
}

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
    const Vec3 p = body.mycamera ? body.mycamera->transform().position() : body.transform().position();
    if (axis == "x") return fmt(p.x);
    if (axis == "y") return fmt(p.y);
    if (axis == "z") return fmt(p.z);
    throw ScenarioError("position takes x, y or z, not \"" + axis + "\"");
}

genericShooter& gun() {
    if (!genericShooter::myScript) throw ScenarioError("the player holds no gun");
    return *genericShooter::myScript;
}

std::string readAmmo(ScenarioQueries::State&, const std::string&) {
    return fmt(gun().currentammo);
}

std::string readReserve(ScenarioQueries::State&, const std::string&) {
    return fmt(gun().ammo);
}

std::string readOutcome(ScenarioQueries::State&, const std::string&) {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud) throw ScenarioError("the scene has no HUD");
    return hud->isLevelComplete ? "complete" : hud->isLevelFail ? "fail" : "playing";
}

std::string readPage(ScenarioQueries::State&, const std::string&) {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud) throw ScenarioError("the scene has no HUD");
    if (!hud->Levelcompleteset || !hud->Levelcompleteset->activeInHierarchy()) return "none";
    return hud->headingText ? hud->headingText->text : "";
}

// Living animals in play (active in the scene).
int livingAnimals(Engine& engine) {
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
    return Tutorial::Obj ? fmt(Tutorial::Obj->count) : "none";
}

std::string readLog(ScenarioQueries::State& s, const std::string&) {
    const auto& lines = Log::lines();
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

} // namespace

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
        {"outcome", "", readOutcome},
        {"coins", "", readCoins},
        {"wave", "", readWave},
        {"victim", "", readVictim},
        {"tutorial", "", readTutorial},
        {"page", "", readPage},
        {"fleeing", "", readFleeing},
        {"animals", "", readAnimals},
    };
    return queries;
}

const ScenarioQueries::Query* ScenarioQueries::find(std::string_view name) {
    for (const auto& q : all())
        if (q.name == name) return &q;
    return nullptr;
}

SceneObject& ScenarioQueries::object(Engine& engine, const std::string& path) {
    SceneObject* o = path.empty() ? nullptr : engine.find(path);
    if (!o || o->isDestroyed()) throw ScenarioError("no object at \"" + path + "\"");
    return *o;
}

std::string ScenarioQueries::pathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

std::string ScenarioQueries::dump(State& state) {
    Engine& engine = *state.engine;
    nlohmann::json out;
    out["scene"] = engine.sceneName();
    out["time"] = engine.time();
    out["timescale"] = engine.timeScale();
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
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace zeph
