#pragma once
// A new, empty data folder in the system's temporary folder for one run (--fresh): the game plays as on a
// first launch, and what it saved goes with the folder when the run ends.
#include <string>

namespace zeph {

class FreshDataFolder {
public:
    // Makes "zephrallo-fresh-XXXXXX" in the temporary folder; path() is empty when that failed.
    FreshDataFolder();
    ~FreshDataFolder();
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace zeph
