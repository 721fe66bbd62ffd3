// What the scenes build against what the game registers: every renderer names a mesh the game makes, every
// sound known only by its length names a clip the game makes ahead, and every image shows a sprite the game
// gave a shape.
#include "content/ClipSynth.h"
#include "content/GameMeshes.h"
#include "content/GameSounds.h"
#include "content/GameSprites.h"
#include "level/UIcontrol.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/mixer/ClipLibrary.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "scenes/SceneCatalog.h"

#include "ShippedCatalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zeph;

namespace {

TEST(SceneContentTest, EveryRendererAndEveryBareSoundOfEverySceneNamesWhatTheGameRegistered) {
    MeshRegistry meshes;
    GameMeshes::registerAll(meshes);
    ClipLibrary clips(8000);
    GameSounds::registerAll(clips);
    for (const char* scene : {"Ingame_Forest", "Ingame_Snow", "Ingame_Desert", "TestLevel"}) {
        SCOPED_TRACE(scene);
        Log::setEcho(false);
        Engine engine; // a fresh engine starts with its own in-memory store
        engine.setBuildList(sceneBuildList(test::shippedCatalog(), SceneSettings{}));
        engine.loadScene(scene);
        engine.runFrames(2);
        int renderers = 0;
        for (Renderer* r : engine.findAll<Renderer>(true)) {
            EXPECT_NE(meshes.find(r->mesh), nullptr) << r->object().name << ": \"" << r->mesh << "\"";
            ++renderers;
        }
        EXPECT_GT(renderers, 100) << "ground, scenery, animals, the rifles and their effects";
        int cries = 0;
        for (AudioSource* s : engine.findAll<AudioSource>(true)) {
            if (s->clip) {
                if (s->clip->name == "Ambience") {
                    EXPECT_TRUE(clips.isCached(s->clip->id, s->clip->length)) << s->clip->id;
                }
                continue;
            }
            if (s->clipLength <= 0.0f) continue;
            EXPECT_TRUE(ClipSynth::isAnimalCry(s->clipId)) << s->object().name << ": \"" << s->clipId << "\"";
            ++cries;
        }
        EXPECT_GT(cries, 0);
    }
}

TEST(SceneContentTest, EveryImageOfEverySceneShowsASpriteTheGameRegistered) {
    SpriteRegistry sprites;
    GameSprites::registerAll(sprites);
    const auto buildList = sceneBuildList(test::shippedCatalog(), SceneSettings{});
    int images = 0, huds = 0;
    for (const SceneEntry& scene : buildList) {
        SCOPED_TRACE(scene.name);
        Log::setEcho(false);
        Engine engine;
        engine.setBuildList(buildList);
        engine.loadScene(scene.name);
        engine.runFrames(2);
        for (Image* i : engine.findAll<Image>(true)) {
            EXPECT_NE(sprites.find(i->sprite), nullptr) << i->object().name << ": \"" << i->sprite << "\"";
            ++images;
        }
        // The hit overlay changes to a heavier blood sprite as the hunter's health falls.
        for (UIcontrol* hud : engine.findAll<UIcontrol>(true)) {
            for (const std::string& blood : {hud->Bloodlevel1, hud->Bloodlevel2, hud->Bloodlevel3})
                EXPECT_NE(sprites.find(blood), nullptr) << "\"" << blood << "\"";
            ++huds;
        }
    }
    EXPECT_GT(huds, 0);
    EXPECT_GT(images, 100) << "the HUD of every level scene: panels, buttons, controls, overlays";
}

} // namespace
