#pragma once
// A stand-in for the desktop's opener: writes how many arguments it got, then each on its own line.
#include "platform/device/Device.h"
#include "storage/StoreFiles.h"
#include "storage/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zeph::test {

class FakeOpener {
public:
    FakeOpener() {
        const std::filesystem::path script = dir.path() / "opener";
        std::ofstream(script)
            << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
            << (dir.path() / "args.tmp").string() << "\"\nmv \"" << (dir.path() / "args.tmp").string()
            << "\" \"" << out().string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Device::setOpener(script.string());
    }
    std::filesystem::path out() const { return dir.path() / "args"; }
    // The opener's record, once it has run (at most `wait`); empty when it did not run.
    std::string waitForRun(std::chrono::milliseconds wait = std::chrono::seconds(10)) const {
        auto end = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(out()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string text = readFile(out());
        std::error_code ec;
        std::filesystem::remove(out(), ec);
        return text;
    }

private:
    TempDir dir;
};

} // namespace zeph::test
