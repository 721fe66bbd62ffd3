// Writes a small preference store holding the kinds of values the game keeps, as the seed of the store's
// fuzz corpus: make_seed_store FILE.
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_store FILE\n");
        return 2;
    }
    zeph::Log::setEcho(false);
    std::filesystem::remove(argv[1]);
    zeph::PreferenceStore store(argv[1]);
    store.setInt("totalCoins", 1250);
    store.setInt("currentlevel", 5);
    store.setInt("selectedGun", 3);
    store.setInt("Gun2", 1);
    store.setString("lastLoginDate", "2024-05-01");
    store.setString("name", "a \"quoted\" name, with \xc3\xa9 and a\nnewline");
    store.setInt("negative", -2147483647 - 1);
    if (!store.isPersistent()) {
        std::fprintf(stderr, "make_seed_store: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
