/*
 * Builds store addresses from the settings and looks for installed apps in the XDG data folders.
 * Package ids pass validPackageId before they enter an address or a file name, while the studio
 * name, which may hold any character, is percent-encoded instead. A refused id gives an empty
 * address or false, so callers must expect both.
 */
#include "services/StoreLinks.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "services/ServiceSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zeph {

namespace {

bool idChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::string percentEncoded(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Without the cast a byte above 0x7F could be negative and print as eight hex digits
        // instead of two. A space becomes "%20".
        const auto u = static_cast<unsigned char>(c);
        if (idChar(c) || c == '-' || c == '~') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    return out;
}

std::string hostWithoutSlash() {
    std::string host = ServiceSettings::storeHost;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::vector<std::filesystem::path> xdgDataFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    // Only absolute paths count; a relative XDG_DATA_HOME falls through to HOME.
    if (home && home[0] == '/') {
        folders.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        folders.emplace_back(std::filesystem::path(h) / ".local" / "share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = (dirs && dirs[0]) ? std::string_view(dirs) : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto item = list.substr(0, colon);
        if (!item.empty() && item.front() == '/') folders.emplace_back(std::string(item));
        // The last item has no colon after it. Going on would add 1 to npos, which wraps to 0, and
        // the loop would never end. "/a::b:/c" yields /a and /c.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return folders;
}

} // namespace

bool StoreLinks::validPackageId(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!idChar(c)) return false;
    return true;
}

std::string StoreLinks::detailsPage(std::string_view packageId) {
    if (!validPackageId(packageId)) return {};
    return hostWithoutSlash() + "/store/apps/details?id=" + std::string(packageId);
}

std::string StoreLinks::developerPage(std::string_view studioName) {
    return hostWithoutSlash() + "/store/apps/developer?id=" + percentEncoded(studioName);
}

std::string StoreLinks::gameLink() {
    return detailsPage(ServiceSettings::packageId);
}

bool StoreLinks::open(std::string_view address) {
    return Device::openAddress(address);
}

bool StoreLinks::isAppInstalled(std::string_view packageId) {
    if (!validPackageId(packageId)) return false;
    const std::string entry = std::string(packageId) + ".desktop";
    for (const auto& folder : xdgDataFolders()) {
        // With the error code, a folder that is missing or unreadable counts as "not here" instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / "applications" / entry, ec)) return true;
    }
    return false;
}

} // namespace zeph
