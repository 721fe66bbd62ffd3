#include "app/DesktopRunner.h"

#include "app/GameFiles.h"
#include "app/HeadlessRunner.h"
#include "app/PlayReporter.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/ScriptRecorder.h"
#include "content/GameMeshes.h"
#include "content/GameSounds.h"
#include "content/GameSprites.h"
#include "content/GameTextures.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/core/Log.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/SdlRumbleBackend.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/device/Device.h"
#include "platform/gles/GlRenderer.h"
#include "platform/gles/ResolutionGovernor.h"
#include "platform/gles/Screenshot.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "scenes/UiLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zeph {

namespace {

using Clock = std::chrono::steady_clock;

// While a script drives the game's input, the window's events still have to be taken (or the desktop
// thinks the game hangs); only its size changes reach the game.
class SizeOnly : public InputEvents {
public:
    void fingerDown(int, Vec2) override {}
    void fingerMoved(int, Vec2) override {}
    void fingerUp(int, Vec2) override {}
    void fingerCancelled(int) override {}
    void keyEvent(KeyCode, bool) override {}
    void mouseMoved(Vec2) override {}
    void mouseButtonEvent(int, bool) override {}
    void screenResized(int width, int height) override { Input::get().screenResized(width, height); }
};

// Draws and shows every frame the engine runs, in the frame's render phase, so scripted frames show just
// as played ones do. Takes the screenshot when its time has come and keeps the frame times.
class WindowFrames : public EngineSystem {
public:
    SdlWindow* window = nullptr;
    GlRenderer* renderer = nullptr;
    SdlInput* scriptedWindowEvents = nullptr; // set while a script plays: events are taken here
    std::string screenshot;
    float screenshotAfter = 0.0f;

    FrameStats stats;
    ResolutionGovernor resolution;
    // Sums of what the drawn frames cost the renderer, for the means --stats prints.
    long frames = 0, interfaceDrawCalls = 0, drawCalls = 0, triangles = 0, shadowDrawCalls = 0, shadowTriangles = 0;
    double scales = 0.0;
    float lowestScale = 1.0f;
    bool shotTaken = false;
    bool shotFailed = false;
    bool closed = false; // the window was closed during a script: frames run on undrawn

    void render() override {
        if (scriptedWindowEvents) {
            SizeOnly sizes;
            scriptedWindowEvents->poll(sizes);
            if (scriptedWindowEvents->quitRequested()) closed = true;
        }
        // Once the picture is saved or the window closed, the rest of a script plays without drawing.
        if (closed || shotTaken) return;
        const int w = window->pixelWidth();
        const int h = window->pixelHeight();
        renderer->setResolutionScale(resolution.scale());
        renderer->drawFrame(w, h);
        const GlRenderer::Stats& drawn = renderer->stats();
        ++frames;
        scales += renderer->resolutionScale();
        lowestScale = std::min(lowestScale, renderer->resolutionScale());
        drawCalls += drawn.drawCalls;
        interfaceDrawCalls += drawn.interfaceDrawCalls;
        triangles += drawn.triangles;
        shadowDrawCalls += drawn.shadowDrawCalls;
        shadowTriangles += drawn.shadowTriangles;
        if (!screenshot.empty() && Engine::get().realTime() + 1e-6 >= screenshotAfter) {
            std::string error;
            shotFailed = !Screenshot::capture(w, h, screenshot, error);
            if (shotFailed)
                std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            else
                std::printf("screenshot saved to %s after %.2f s\n", screenshot.c_str(),
                            Engine::get().realTime());
            shotTaken = true;
        }
        window->present();
        auto now = Clock::now();
        if (lastShown_) {
            const double period = std::chrono::duration<double>(now - *lastShown_).count();
            stats.add(period);
            resolution.frameShown(period);
        }
        lastShown_ = now;
    }

private:
    std::optional<Clock::time_point> lastShown_;
};

// At exit, when the player's progress could not be saved: a short notice over the game for about two
// seconds before the window closes (the reason is on standard error). Play is paused meanwhile.
void showUnsavedNotice(Engine& engine, const WindowFrames& frames) {
    if (frames.closed || frames.shotTaken) return; // nothing is drawn any more
    engine.setTimeScale(0.0f);
    SceneObject& canvas = engine.createObject("UnsavedNotice");
    canvas.add<Canvas>().sortOrder = 100;
    UiLayout ui(engine);
    SceneObject& panel =
        ui.panel("UnsavedPanel", canvas, UiPlace::anchored(Vec2(0.5f), Vec2(0.0f), {760.0f, 170.0f}), true);
    panel.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.85f}; // over whatever page is open
    ui.text("UnsavedText", panel, UiPlace::anchored(Vec2(0.5f), {0.0f, 25.0f}, {720.0f, 60.0f}),
            "Your progress could not be saved", 40);
    ui.text("UnsavedDetail", panel, UiPlace::anchored(Vec2(0.5f), {0.0f, -40.0f}, {720.0f, 40.0f}),
            "The game's log says why.", 24);
    const auto until = Clock::now() + std::chrono::seconds(2);
    auto last = Clock::now();
    while (Clock::now() < until) {
        auto now = Clock::now();
        engine.frame(std::max(std::chrono::duration<float>(now - last).count(), 1e-3f));
        last = now;
    }
}

} // namespace

int DesktopRunner::run() {
    Log::setEcho(!options_.quiet);
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.fullscreen = options_.fullscreen;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.uncapped = options_.uncapped;
    if (!window.open(settings)) {
        if (!options_.screenshot.empty()) {
            std::fprintf(stderr, "no display: cannot save a screenshot (%s)\n", window.error().c_str());
            return HeadlessRunner::startFault;
        }
        std::printf("%s\n", noDisplayLine);
        std::fflush(stdout);
        return HeadlessRunner(options_, catalog_).run();
    }

    ScenarioScript script;
    if (!options_.script.empty())
        if (int fault = HeadlessRunner::loadScript(options_, script)) return fault;

    GlRenderer renderer;
    if (!renderer.init(GameFiles::fontFile())) {
        std::fprintf(stderr, "the renderer could not start on %s\n", window.glVersion().c_str());
        return HeadlessRunner::startFault;
    }
    GameMeshes::registerAll(renderer.meshes());
    GameTextures::registerAll(renderer.textures());
    GameSprites::registerAll(renderer.sprites());

    Engine engine;
    // Downloaded pictures the game shows are registered with the renderer's sprites.
    engine.system<UiSprites>().registry = &renderer.sprites();
    // Kept here while a script plays, else handed to the input system.
    auto ownInput = std::make_unique<SdlInput>(window.width(), window.height(), window.pixelWidth(),
                                               window.pixelHeight());
    SdlInput* sdlInput = ownInput.get();
    // The window's size is the screen's from the first frame on, before the scene lays out its interface.
    Input::get().screenResized(window.pixelWidth(), window.pixelHeight());
    auto audio = std::make_unique<SdlAudioBackend>();
    GameSounds::registerAll(audio->mixer().clips());
    engine.system<AudioSystem>().setBackend(std::move(audio));
    // What the game shares goes on the desktop's clipboard; pulses rumble a controller when one is there.
    Device::setClipboardWriter([&window](const std::string& text) { return window.setClipboardText(text); });
    if (auto rumble = SdlRumbleBackend::open()) Haptics::setBackend(std::move(rumble));

    ScriptRecorder recorder;
    if (int fault = HeadlessRunner::setUp(engine, catalog_, options_, "in a window",
                                          options_.script.empty() ? nullptr : &script,
                                          options_.record.empty() ? nullptr : &recorder))
        return options_.script.empty() ? fault : ScenarioRunner::error;

    auto& frames = engine.system<WindowFrames>();
    frames.window = &window;
    frames.renderer = &renderer;
    frames.screenshot = options_.screenshot;
    frames.screenshotAfter = options_.screenshotAfter;
    // A picture is the same whatever the machine: taken at full resolution unless one is asked for.
    const float scale = options_.renderScale > 0.0f   ? options_.renderScale
                        : options_.screenshot.empty() ? 0.0f
                                                      : 1.0f;
    frames.resolution = ResolutionGovernor(scale);
    const bool wantsShot = !options_.screenshot.empty();

    int code = 0;
    if (!options_.script.empty()) {
        frames.scriptedWindowEvents = sdlInput;
        code = HeadlessRunner::playScenario(engine, options_, script);
        // A picture due after the script's end: the scene plays on untouched until then.
        while (wantsShot && !frames.shotTaken && !frames.closed)
            engine.frame(ScenarioRunner::frameTime);
    } else {
        Input::get().setBackend(std::move(ownInput));
        PlayReporter::reportEveryScene(engine);
        std::fflush(stdout);
        auto last = Clock::now();
        bool first = true;
        while (!sdlInput->quitRequested() && !engine.hasQuit()) {
            auto now = Clock::now();
            // A picture is taken at a moment of game time, whatever the machine's speed, so that it is the
            // same picture every time: such runs step by the scripts' fixed frame.
            float dt = first || wantsShot ? ScenarioRunner::frameTime
                                          : std::chrono::duration<float>(now - last).count();
            first = false;
            last = now;
            engine.frame(dt);
            if (wantsShot && frames.shotTaken) break;
            if (options_.secondsChosen && engine.realTime() >= options_.seconds) break;
        }
        std::printf("\nsummary: played %.1f s in the window\n", engine.time());
        HeadlessRunner::printSummary(stdout);
    }

    if (recorder.isOpen()) {
        recorder.finish(engine);
        Input::get().setRecorder(nullptr);
        std::printf("the session's input is in %s\n", options_.record.c_str());
    }
    if (!HeadlessRunner::saveAtExit().empty()) showUnsavedNotice(engine, frames);

    if (options_.stats) {
        std::printf("frame times: %s\n", frames.stats.summary().c_str());
        if (frames.frames > 0) {
            const long n = frames.frames;
            std::printf(
                "per frame: %ld draw calls, %ld triangles; shadow map %ld draw calls, %ld triangles; "
                "interface %ld draw calls\n",
                frames.drawCalls / n, frames.triangles / n, frames.shadowDrawCalls / n,
                frames.shadowTriangles / n, frames.interfaceDrawCalls / n);
            std::printf("world resolution: %.2f of the window's on average, %.2f at the lowest\n",
                        frames.scales / static_cast<double>(n), static_cast<double>(frames.lowestScale));
        }
        std::fflush(stdout);
    }
    if (code != 0) return code;
    if (wantsShot && (!frames.shotTaken || frames.shotFailed)) {
        if (!frames.shotTaken) std::fprintf(stderr, "screenshot: the window closed before it was taken\n");
        return HeadlessRunner::startFault;
    }
    return 0;
}

} // namespace zeph
