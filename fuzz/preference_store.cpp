// The preference store opened on any file found where a device keeps it: the store must open (moving a
// damaged file aside or falling back to memory), and every key it lists must read back without a fault.
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("zephrallo-fuzz-store-" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zeph::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    // A fresh folder each time: a file moved aside must not pile up or be read by the next input.
    fs::remove_all(scratch.dir);
    fs::create_directories(scratch.dir);
    const fs::path file = scratch.dir / "prefs.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        zeph::PreferenceStore store(file.string());
        // Every key the store lists is found again by its name (a file whose rows were out of key order used
        // to list a key it could not find).
        for (const auto& [key, value] : store.all()) {
            if (!store.hasKey(key)) __builtin_trap();
            (void)store.getInt(key, -1);
            (void)store.getString(key, "default");
        }
        (void)store.getInt("totalCoins");
        (void)store.getString("currentlevel");
    }
    return 0;
}
