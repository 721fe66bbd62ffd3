#pragma once
// Addresses of the app store and the checks on what a served document may name.
//
// The store's host, this game's package id and the studio's name in the store are settings
// (ServiceSettings); every store address is built here from them. Package ids that arrive in served
// documents name other games: only ids made of letters, digits, "_" and "." are used, so an id can never
// turn into a path, a query or a second argument.
#include <string>
#include <string_view>

namespace zeph {

class StoreLinks {
public:
    // Letters, digits, "_" and "."; not empty.
    static bool validPackageId(std::string_view id);
    // <storeHost>/store/apps/details?id=<id>; empty when the id is not valid.
    static std::string detailsPage(std::string_view packageId);
    // <storeHost>/store/apps/developer?id=<name>; the name is percent-encoded.
    static std::string developerPage(std::string_view studioName);
    // This game's details page (`gameLink`).
    static std::string gameLink();
    // Opens an address that came from a served document or a setting: http and https only, handed to the
    // device's opener as one argument. Logs and answers false for anything else.
    static bool open(std::string_view address);
    // Whether the app `packageId` is installed: an "<id>.desktop" entry under "applications" in one of the
    // XDG data folders ($XDG_DATA_HOME or ~/.local/share, then $XDG_DATA_DIRS or
    // /usr/local/share:/usr/share). False for an id that is not valid.
    static bool isAppInstalled(std::string_view packageId);
};

} // namespace zeph
