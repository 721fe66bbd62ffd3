#pragma once
// The menu scene built from a catalogue, with scripted input and an in-memory store, for the menu tests:
// tap an element by its path, read what the pages show, and play on.
#include "ShippedCatalog.h"

#include "menu/LevelSelection.h"
#include "menu/PageHandler.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/playercontroller.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph::test {

// The shipped data with levels added up to `count`, each a copy of a shipped one (so of its theme).
inline GameCatalog catalogWithLevels(int count) {
    GameCatalog c = shippedCatalog();
    const int shipped = static_cast<int>(c.levels.size());
    for (int n = shipped + 1; n <= count; ++n) {
        LevelData copy = c.levels.at((n - 1) % shipped + 1);
        copy.level = n;
        c.levels[n] = copy;
    }
    while (static_cast<int>(c.levels.size()) > count)
        c.levels.erase(std::prev(c.levels.end()));
    return c;
}

inline void resetMenuState() {
    PageHandler::isGameManager = false;
    LevelSelection::levelNumber = 0;
    UpgradeGuns::gunIndex = 0;
    playercontroller::cameFromMenu = false;
}

class MenuWorld {
public:
    Engine engine;
    ScriptedInput& script = ScriptedInput::install();

    // Saved values to set before the scene loads go in `before`.
    explicit MenuWorld(const GameCatalog& catalog = shippedCatalog(),
                       const std::function<void()>& before = {})
        : catalog_(catalog) {
        Log::setEcho(false);
        Log::clear();
        Random::seed(3u);
        resetMenuState();
        if (before) before();
        engine.setBuildList(sceneBuildList(catalog_, SceneSettings{}));
        engine.loadScene("MainMenu");
        engine.runFrames(2);
    }
    ~MenuWorld() { resetMenuState(); }

    PreferenceStore& store() { return PreferenceStore::global(); }

    SceneObject* find(const std::string& path) const { return engine.find("MenuCanvas/" + path); }
    bool visible(const std::string& path) const {
        SceneObject* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) const {
        SceneObject* o = find(path);
        Text* t = o ? o->get<Text>() : nullptr;
        return t ? t->text : std::string("<no text at " + path + ">");
    }
    // A finger down and up on the element's centre, and the frames for the click to land.
    void tap(const std::string& path) {
        SceneObject* o = find(path);
        ASSERT_TRUE(o && o->get<RectTransform>()) << path;
        const Rect r = o->get<RectTransform>()->screenRect();
        script.tap(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        engine.runFrames(3);
    }
    void play(float seconds) { engine.runFor(seconds, 1.0f / 60.0f); }

private:
    const GameCatalog& catalog_;
};

} // namespace zeph::test
