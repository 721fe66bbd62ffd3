/*
 * Gathers the errors of the data files and of the checks that build on them into one list, prints
 * it and closes with a summary line that matches the exit code. checkLevelsFolder settles
 * beforehand which folder is to be read.
 */
#include "app/CheckLevels.h"

#include "app/GameFiles.h"

#include "menu/PageHandler.h"
#include "scenes/GunEconomy.h"
#include "scenes/LevelData.h"
#include "scenes/LevelKinds.h"

namespace zeph {

namespace {

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

int checkLevelsCommand(const std::string& dir, const TerrainCheck& terrainCheck, std::FILE* out) {
    GameCatalog catalog;
    std::vector<std::string> errors = loadGameCatalog(dir, catalog);
    // The further checks read the filled catalogue, so they wait for a clean load. They don't stop
    // one another: errors from guns, teaching order and terrain are all reported in one run.
    if (errors.empty()) {
        errors = GunEconomy::check(catalog, PageHandler::startingCoins);
        std::vector<std::string> order = LevelKinds::checkTeachingOrder(catalog);
        errors.insert(errors.end(), order.begin(), order.end());
        // An empty std::function tests false here; calling it would throw.
        if (terrainCheck) {
            std::vector<std::string> terrain = terrainCheck(catalog);
            errors.insert(errors.end(), terrain.begin(), terrain.end());
        }
    }
    for (const auto& e : errors)
        std::fprintf(out, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(out, "assets refused: %s\n", plural(errors.size(), "error", "errors").c_str());
        return 1;
    }
    std::fprintf(out, "assets OK: %s, %s, %s\n", plural(catalog.levels.size(), "level", "levels").c_str(),
                 plural(catalog.animals.size(), "animal kind", "animal kinds").c_str(),
                 plural(catalog.guns.size(), "gun", "guns").c_str());
    return 0;
}

std::string checkLevelsFolder(const std::string& dirArgument, const std::string& assetsFlag, std::FILE* err) {
    // An explicit folder is returned as given, without a look at whether it exists; loading it
    // reports that.
    if (!dirArgument.empty()) return dirArgument;
    GameFiles::Search assets = GameFiles::findAssets(assetsFlag, GameFiles::binaryDir());
    if (assets.found.empty()) std::fprintf(err, "no assets folder to check (%s)\n", assets.where().c_str());
    return assets.found;
}

} // namespace zeph
