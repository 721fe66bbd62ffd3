/*
 * Enabling a source fetches the navigation system and discards the reference.
 */
#include "platform/navigation/NavMeshSource.h"

#include "platform/navigation/NavMesh.h"

namespace zeph {

void NavMeshSource::onEnable() {
    NavMesh::get();
}

} // namespace zeph
