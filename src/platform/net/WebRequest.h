#pragma once
// One web GET: the address and the limits it runs under.
#include <chrono>
#include <cstddef>
#include <string>

namespace zeph {

struct WebRequest {
    // http:// or https://; file:// only when `builtIn` is set.
    std::string url;
    // The address comes from the game's own settings (a built-in default shipped with the game), not from
    // a served document or a player: only such an address may name a local file.
    bool builtIn = false;
    // Time to open the connection (name lookup included); running out of it is a connection error.
    std::chrono::milliseconds connectTimeout{5000};
    // Time for the whole transfer, connection included.
    std::chrono::milliseconds timeLimit{15000};
    // Largest body accepted, in bytes; a longer one aborts the transfer.
    std::size_t maxBodyBytes = 4u * 1024u * 1024u;
    // Redirects followed, to http or https only.
    int maxRedirects = 5;
};

} // namespace zeph
