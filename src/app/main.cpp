#include "app/HeadlessRunner.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    zeph::Options options;
    int code = 0;
    if (!zeph::parseOptions(argc, argv, options, code)) return code;
    return zeph::HeadlessRunner(options).run();
}
