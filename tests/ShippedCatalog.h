#pragma once
// The shipped designers' data, read once per test binary, for the scenes the tests build.
#include "scenes/LevelData.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph::test {

inline std::string shippedAssetsDir() {
    return std::string(ZEPHRALLO_SOURCE_DIR) + "/assets";
}

inline const GameCatalog& shippedCatalog() {
    static const GameCatalog catalog = [] {
        GameCatalog c;
        for (const auto& e : loadGameCatalog(shippedAssetsDir(), c))
            ADD_FAILURE() << e;
        return c;
    }();
    return catalog;
}

} // namespace zeph::test
