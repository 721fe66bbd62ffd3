// How long a launch takes from the loading scene to the end of the menu's first frame, with the two
// configuration documents read from the built-in file:// copies and from an HTTP server on the loopback
// address. The privacy notice is taken as accepted (a second launch). Frames run back to back, so the
// figure is the work of start-up (scene builds, the records, the requests and their answers), not 1/60 s
// frame pacing.
//
//   bench_startup [--runs N]
#include "BenchCatalog.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Web.h"
#include "scenes/SceneCatalog.h"
#include "services/PrivacyPolicy.h"
#include "services/ServiceSettings.h"

#include <CLI/CLI.hpp>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the loading scene's load to the end of the menu's first frame; negative when the menu
// did not come within ten seconds.
double launchOnce(const zeph::GameCatalog& catalog) {
    zeph::Engine engine;
    zeph::PrivacyPolicy::firstTime = 1;
    engine.setBuildList(zeph::sceneBuildList(catalog, zeph::SceneSettings{}));
    const auto begun = Clock::now();
    engine.loadScene(0);
    auto& web = engine.system<zeph::Web>();
    while (engine.sceneName() != "MainMenu") {
        if (Clock::now() - begun > std::chrono::seconds(10)) return -1.0;
        if (web.activeCount() > 0) web.waitForActivity(1);
        engine.frame(1.0f / 60.0f);
    }
    engine.frame(1.0f / 60.0f);
    return std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
}

void report(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        std::printf("%-28s the menu never came\n", name);
        return;
    }
    std::printf("%-28s median %7.1f ms   fastest %7.1f ms   slowest %7.1f ms   (%zu launches)\n", name,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    CLI::App app("start-up from launch to the menu's first frame");
    app.add_option("--runs", runs, "launches measured for each source")->check(CLI::Range(1, 1000));
    CLI11_PARSE(app, argc, argv);
    zeph::Log::setEcho(false);
    const zeph::GameCatalog& catalog = benchCatalog();

    // A warm-up launch, so that the first measured one does not pay for the first use of the libraries.
    launchOnce(catalog);

    std::vector<double> files;
    for (int i = 0; i < runs; ++i)
        files.push_back(launchOnce(catalog));
    report("file:// documents", files);

    httplib::Server server;
    const std::string ads = fileText(catalog.assetsDir + "/remote/ads.json");
    const std::string promotion = fileText(catalog.assetsDir + "/remote/promotion.json");
    server.Get("/ads.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(ads, "application/json");
    });
    server.Get("/promotion.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(promotion, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    zeph::ServiceSettings::adsDataPath = base + "/ads.json";
    zeph::ServiceSettings::menuAdDataPath = base + "/promotion.json";
    std::vector<double> served;
    for (int i = 0; i < runs; ++i)
        served.push_back(launchOnce(catalog));
    report("local HTTP server", served);
    server.stop();
    thread.join();
    return 0;
}
