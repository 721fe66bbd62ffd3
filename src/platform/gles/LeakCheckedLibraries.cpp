#include "platform/gles/LeakCheckedLibraries.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace zeph {

void LeakCheckedLibraries::keepLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &paths);
    // RTLD_NOLOAD with RTLD_NODELETE loads nothing: it only marks a loaded library to stay. The handle is
    // dropped again, which leaves the library as loaded as it was.
    for (const std::string& path : paths)
        if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
#endif
}

} // namespace zeph
