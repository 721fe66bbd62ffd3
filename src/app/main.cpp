#include "app/CheckLevels.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "platform/core/Log.h"
#include "scenes/ThemeTerrain.h"

#include <cstdio>

int main(int argc, char** argv) {
    zeph::Options options;
    int code = 0;
    if (!zeph::parseOptions(argc, argv, options, code)) return code;
    if (options.checkLevels) {
        zeph::Log::setEcho(false); // the report is the output, not the terrain builds behind it
        return zeph::checkLevelsCommand(options.checkLevelsDir, zeph::checkLevelsOnTerrain, stdout);
    }
    if (options.headless) return zeph::HeadlessRunner(options).run();
    return zeph::DesktopRunner(options).run();
}
