#pragma once
// Where the game's own files are at run time. No path of the build machine is compiled in: the folders are
// looked for relative to the running binary, so a build tree, an installed prefix and a copy of an
// installed prefix moved elsewhere each find their own.
//
// The designers' data (assets/), the first that is a folder of:
//   1. --assets DIR
//   2. $ZEPHRALLO_ASSETS
//   3. <bindir>/assets                      (the build links the source's assets/ there)
//   4. <bindir>/../share/zephrallo/assets   (what `cmake --install` lays out)
// A folder named by the flag or the variable is the only one tried: a wrong name is an error, never a
// quiet fall back to other data.
//
// The interface font, DejaVu Sans (DejaVuSans.ttf), the first file of:
//   1. <bindir>/../share/zephrallo/fonts/   (installed beside the data when the build machine had it)
//   2. the font folders of the desktop: $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), ~/.fonts, and
//      <dir>/fonts for each dir of $XDG_DATA_DIRS (else /usr/local/share and /usr/share); in each, under
//      truetype/dejavu/ (Debian's fonts-dejavu-core), dejavu/, TTF/ or at the top.
// The navigation tiles baked at build time (`zephrallo bake-navmesh`), the first folder of:
//   1. <bindir>/navmesh                     (the build writes them there)
//   2. <bindir>/../share/zephrallo/navmesh  (installed with the data)
// None is no fault: every level then bakes its own on its first load.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zeph {

struct GameCatalog;

class GameFiles {
public:
    // The outcome of one search: what was found (empty: nothing) and every place tried, in order.
    struct Search {
        std::string found;
        std::vector<std::string> tried;
        // "looked in A, B and C"
        std::string where() const;
    };

    // The folder of the running binary (from /proc/self/exe); empty when it cannot be read.
    static std::filesystem::path binaryDir();

    // `flag` is --assets (empty: not given).
    static Search findAssets(const std::string& flag, const std::filesystem::path& binaryDir);
    static Search findFont(const std::filesystem::path& binaryDir);
    static Search findNavmeshCache(const std::filesystem::path& binaryDir);

    // The exit code of a game that cannot be played, as for a script that cannot: 1 is a failed expectation.
    static constexpr int unplayable = 2;
    // Finds the assets folder and loads the whole catalogue from it into `out`. On a refusal (or no folder)
    // it prints every error (file, level, field) to `err` and returns `unplayable`; 0 when the data loaded.
    static int loadCatalog(const std::string& flag, GameCatalog& out, std::FILE* err);
    // The font file for the window's interface, or empty (after a log line naming where it looked).
    static std::string fontFile();
};

} // namespace zeph
