#pragma once
// The game's data for a benchmark program, found as the game finds it (beside the binary, else the installed
// share folder, or $ZEPHRALLO_ASSETS), read once before the first measurement.
#include "app/GameFiles.h"
#include "scenes/LevelData.h"

#include <cstdio>
#include <cstdlib>

inline const zeph::GameCatalog& benchCatalog() {
    static const zeph::GameCatalog catalog = [] {
        zeph::GameCatalog c;
        // Nothing can be measured on refused data: the refusal is printed and the program ends.
        if (zeph::GameFiles::loadCatalog("", c, stderr) != 0) std::exit(1);
        return c;
    }();
    return catalog;
}
