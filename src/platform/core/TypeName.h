#pragma once
// Class names for log lines.
#include <string>
#include <typeinfo>

namespace zeph {

// The class's own name, without namespaces: "PhysicsWorld" for zeph::PhysicsWorld.
std::string readableTypeName(const std::type_info& type);

} // namespace zeph
