#pragma once
// `zephrallo cloud-init URL`: makes or updates the cloud store in a PostgreSQL database, as its owner.
#include <cstdio>
#include <string>

namespace zeph {

// 0 when the store is at this game's schema version; 1 with the reason on `out` otherwise.
int cloudInitCommand(const std::string& url, std::FILE* out);

} // namespace zeph
