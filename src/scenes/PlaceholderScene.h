#pragma once
// A scene of the build list whose real build is still to come ("loading", "MainMenu"): an empty scene with
// the main camera, so that loading it works and shows the sky, and a log line saying it is a stand-in.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

void buildPlaceholderScene(Engine& engine, const std::string& name);

} // namespace zeph
