/*
 * Finds the game's data, font and baked navigation tiles by testing candidate paths in order of
 * preference and stopping at the first that exists. Each search returns a Search holding the hit
 * and the places tried, so a caller can say where it looked. The anonymous helpers build the
 * candidates from the binary's folder and the environment. loadCatalog and fontFile sit on top:
 * they run a search with the real binary folder and turn an empty result into a message.
 */
#include "app/GameFiles.h"

#include "platform/core/Log.h"
#include "scenes/LevelData.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace zeph {

namespace fs = std::filesystem;

namespace {

constexpr const char* fontName = "DejaVuSans.ttf";

// An unset variable and one set to nothing both come back as an empty string, so callers test for
// empty alone.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The error_code overload keeps an unreadable or missing path from throwing; it simply counts as
// no folder.
bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The installed share folder, <bindir>/../share/zephrallo, with the ".." resolved for the messages.
fs::path shareDir(const fs::path& binaryDir) {
    // For a binary in /opt/game/bin this gives /opt/game/share/zephrallo. The path is worked out
    // as text, without asking the disk.
    return (binaryDir.parent_path() / "share" / "zephrallo").lexically_normal();
}

// Folders of a colon-separated list, empty entries left out.
std::vector<fs::path> pathList(const std::string& list) {
    std::vector<fs::path> out;
    std::stringstream in(list);
    std::string entry;
    while (std::getline(in, entry, ':'))
        if (!entry.empty()) out.emplace_back(entry);
    return out;
}

// Lists the user's folders before the system's, so a font the user installed wins. With HOME and
// both XDG variables unset, what remains is /usr/local/share/fonts and /usr/share/fonts.
std::vector<fs::path> fontFolders() {
    std::vector<fs::path> folders;
    const std::string home = environment("HOME");
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (!dataHome.empty())
        folders.push_back(fs::path(dataHome) / "fonts");
    else if (!home.empty())
        folders.push_back(fs::path(home) / ".local/share/fonts");
    if (!home.empty()) folders.push_back(fs::path(home) / ".fonts");
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    for (const fs::path& dir : pathList(dataDirs))
        folders.push_back(dir / "fonts");
    return folders;
}

} // namespace

std::string GameFiles::Search::where() const {
    std::string out = "looked in ";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        // The separator goes in front of an entry: with three tried, the second gets a comma and
        // the third gets "and".
        if (i > 0) out += i + 1 == tried.size() ? " and " : ", ";
        out += tried[i];
    }
    return tried.empty() ? "looked nowhere" : out;
}

fs::path GameFiles::binaryDir() {
    std::error_code ec;
    // The link is resolved by the kernel to the real executable, so starting the game through a
    // symlink still gives the folder of the binary itself.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

namespace {

// The first of <bindir>/NAME (a build tree) and the installed share folder's NAME that is a folder, added to
// `s` with every place tried.
GameFiles::Search besideTheBinary(const fs::path& binaryDir, const char* name, GameFiles::Search s) {
    for (const fs::path& dir : {binaryDir / name, shareDir(binaryDir) / name}) {
        s.tried.push_back(dir.string());
        if (isFolder(dir)) {
            s.found = dir.string();
            break;
        }
    }
    return s;
}

} // namespace

GameFiles::Search GameFiles::findAssets(const std::string& flag, const fs::path& binaryDir) {
    Search s;
    // Records the one place tried along with who named it. When it is no folder, found stays empty
    // and the caller reports a failure instead of searching on.
    auto named = [&s](const std::string& dir, const char* by) {
        s.tried.push_back(dir + " (" + by + ")");
        if (isFolder(dir)) s.found = dir;
        return s;
    };
    if (!flag.empty()) return named(flag, "--assets");
    if (std::string env = environment("ZEPHRALLO_ASSETS"); !env.empty())
        return named(env, "ZEPHRALLO_ASSETS");
    if (binaryDir.empty()) {
        s.tried.push_back("the binary's folder, which could not be read");
        return s;
    }
    return besideTheBinary(binaryDir, "assets", s);
}

GameFiles::Search GameFiles::findFont(const fs::path& binaryDir) {
    Search s;
    std::vector<fs::path> candidates;
    if (!binaryDir.empty()) candidates.push_back(shareDir(binaryDir) / "fonts" / fontName);
    // The empty subfolder stands for the top of the font folder.
    for (const fs::path& folder : fontFolders())
        for (const char* sub : {"truetype/dejavu", "dejavu", "TTF", ""})
            candidates.push_back((folder / sub / fontName).lexically_normal());
    for (const fs::path& file : candidates) {
        s.tried.push_back(file.string());
        if (isFile(file)) {
            s.found = file.string();
            break;
        }
    }
    return s;
}

GameFiles::Search GameFiles::findNavmeshCache(const fs::path& binaryDir) {
    Search s;
    // Nothing is recorded as tried here, since going without shipped tiles is no error.
    if (binaryDir.empty()) return s;
    return besideTheBinary(binaryDir, "navmesh", s);
}

int GameFiles::loadCatalog(const std::string& flag, GameCatalog& out, std::FILE* err) {
    Search assets = findAssets(flag, binaryDir());
    if (assets.found.empty()) {
        std::fprintf(err, "no game data: no assets folder (%s)\n", assets.where().c_str());
        return unplayable;
    }
    // An empty list means the data loaded; otherwise the errors are printed one a line under a
    // heading.
    std::vector<std::string> errors = loadGameCatalog(assets.found, out);
    if (errors.empty()) return 0;
    std::fprintf(err, "the game data in %s is refused:\n", assets.found.c_str());
    for (const auto& e : errors)
        std::fprintf(err, "%s\n", e.c_str());
    return unplayable;
}

std::string GameFiles::fontFile() {
    Search font = findFont(binaryDir());
    if (font.found.empty())
        Log::error(std::string("no font: ") + fontName + " was not found (" + font.where() +
                   "); install fonts-dejavu-core");
    return font.found;
}

} // namespace zeph
