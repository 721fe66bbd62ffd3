// A small tool over the game's preference store in a data folder, for the crash tests: it makes a store
// with given values, prints one, and makes a gun purchase's writes as the gun shop makes them (one batch:
// the gun owned, the shop's latest gun, the price taken from the coins).
//   preference_tool DIR put int|string KEY VALUE [int|string KEY VALUE ...]
//   preference_tool DIR dump
//   preference_tool DIR buy SLOT PRICE
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using zeph::PreferenceStore;

int usage() {
    std::fprintf(stderr, "usage: preference_tool DIR put int|string KEY VALUE ... | dump | buy SLOT PRICE\n");
    return 2;
}

int put(PreferenceStore& store, int argc, char** argv) {
    if (argc < 3 || (argc - 3) % 3 != 0) return usage();
    PreferenceStore::Batch batch(store);
    for (int i = 3; i + 2 < argc; i += 3) {
        const std::string type = argv[i];
        if (type == "int")
            store.setInt(argv[i + 1], std::atoi(argv[i + 2]));
        else if (type == "string")
            store.setString(argv[i + 1], argv[i + 2]);
        else
            return usage();
    }
    batch.commit();
    return store.flush() ? 0 : 1;
}

int buy(PreferenceStore& store, int argc, char** argv) {
    if (argc != 5) return usage();
    const int slot = std::atoi(argv[3]);
    const int price = std::atoi(argv[4]);
    std::string owned = store.getString("gunPurchased");
    if (slot < 0 || slot >= static_cast<int>(owned.size())) {
        std::fprintf(stderr, "no gun slot %d in \"%s\"\n", slot, owned.c_str());
        return 1;
    }
    PreferenceStore::Batch purchase(store);
    owned[static_cast<std::size_t>(slot)] = '1';
    store.setString("gunPurchased", owned);
    store.setInt("latestGunUnlocked", slot);
    store.setInt("totalCoins", store.getInt("totalCoins") - price);
    purchase.commit();
    return store.flush() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[2];
    PreferenceStore store((std::filesystem::path(argv[1]) / "preferences.sqlite3").string());
    if (command == "put") return put(store, argc, argv);
    if (command == "buy") return buy(store, argc, argv);
    if (command != "dump" || argc != 3) return usage();
    for (const auto& [key, value] : store.all())
        std::printf("%s=%s\n", key.c_str(), value.c_str());
    return store.isPersistent() ? 0 : 1;
}
