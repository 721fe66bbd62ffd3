/*
 * Turns a type's mangled name into its short class name, keeping the mangled text when demangling
 * fails.
 */
#include "platform/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace zeph {

std::string readableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc, and name already holds its own copy.
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

} // namespace zeph
