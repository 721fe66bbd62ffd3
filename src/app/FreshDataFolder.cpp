/*
 * Makes a uniquely named temporary folder on construction and removes it with its contents on
 * destruction; a failed creation leaves the path empty, which tells the destructor there is
 * nothing to remove.
 */
#include "app/FreshDataFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace zeph {

FreshDataFolder::FreshDataFolder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (temp / "zephrallo-fresh-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
}

FreshDataFolder::~FreshDataFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace zeph
