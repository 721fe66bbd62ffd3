/*
 * Parses the command line and runs exactly one mode, whose result becomes the exit code. The cloud
 * setup, report and level check come first because they return before the game catalogue is
 * loaded. Navmesh baking and autoplay need the catalogue but return before the data folder and
 * service settings are prepared. What remains is the game itself, headless or on the desktop.
 */
#include "app/Autoplay.h"
#include "app/BakeNavmesh.h"
#include "app/CheckLevels.h"
#include "app/CloudInit.h"
#include "app/DesktopRunner.h"
#include "app/FreshDataFolder.h"
#include "app/GameFiles.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Report.h"
#include "platform/cloud/EmbeddedCloud.h"
#include "platform/cloud/PostgresCloud.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "scenes/LevelData.h"
#include "scenes/ThemeTerrain.h"
#include "services/ServiceSettings.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    zeph::Options options;
    int code = 0;
    // False means the run ends here, with the exit code the parser left in `code`.
    if (!zeph::parseOptions(argc, argv, options, code)) return code;
    if (options.cloudInit) return zeph::cloudInitCommand(options.cloudInitUrl, stdout);
    if (options.report) {
        zeph::Log::setEcho(false);
        std::unique_ptr<zeph::CloudBackend> store;
        if (options.cloud.backend == zeph::CloudSettings::Backend::postgres) {
            store = std::make_unique<zeph::PostgresCloud>(options.cloud.url);
        } else {
            // The same choice of folder applies to a default and a named data folder: an empty
            // option means the device's own.
            const std::string dir =
                options.dataDir.empty() ? zeph::Device::defaultDataDir() : options.dataDir;
            const auto file = std::filesystem::path(dir) / zeph::EmbeddedCloud::fileName;
            // Opening makes the file: a report of a folder with no store must not leave one behind.
            if (!std::filesystem::exists(file)) {
                std::fprintf(stderr, "report: no cloud store at %s\n", file.string().c_str());
                return 1;
            }
            store = std::make_unique<zeph::EmbeddedCloud>(file.string());
        }
        return zeph::reportCommand(*store, options.reportSvg, stdout, stderr);
    }
    if (options.checkLevels) {
        zeph::Log::setEcho(false); // the report is the output, not the terrain builds behind it
        const std::string dir = zeph::checkLevelsFolder(options.checkLevelsDir, options.assets, stdout);
        // An empty name means there is no folder to check, so the run fails before any level is
        // read.
        if (dir.empty()) return 1;
        return zeph::checkLevelsCommand(dir, zeph::checkLevelsOnTerrain, stdout);
    }
    // The data is read and checked before anything is built: refused data stops the game here.
    zeph::GameCatalog catalog;
    // Zero means the catalogue is ready; any other value is passed on as the exit code.
    if (int fault = zeph::GameFiles::loadCatalog(options.assets, catalog, stderr)) return fault;
    if (options.bakeNavmesh) {
        zeph::Log::setEcho(false);
        return zeph::bakeNavmeshCommand(catalog, options.bakeNavmeshDir, stdout);
    }
    if (options.autoplay) {
        zeph::Log::setEcho(false); // the table is the output
        return zeph::autoplayCommand(catalog, options, stdout);
    }
    // Removed when main returns, however the run ends.
    std::optional<zeph::FreshDataFolder> fresh;
    if (options.fresh) {
        fresh.emplace();
        if (fresh->path().empty()) {
            std::fprintf(stderr, "--fresh: no temporary data folder could be made\n");
            return 2;
        }
        // Replaces any data folder given on the command line, and has to happen before a runner
        // receives the options.
        options.dataDir = fresh->path();
    }
    // These are static settings, so they are filled in before either runner is constructed.
    zeph::ServiceSettings::adsDataPath = options.configUrl;
    zeph::ServiceSettings::menuAdDataPath = options.promoUrl;
    zeph::ServiceSettings::countryUrl = options.countryUrl;
    // The runner is a temporary that is destroyed before the locals of main, so the fresh folder
    // outlives it.
    if (options.headless) return zeph::HeadlessRunner(options, catalog).run();
    return zeph::DesktopRunner(options, catalog).run();
}
