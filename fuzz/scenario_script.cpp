// The scenario script parser on any text: it either gives commands or throws ScenarioError naming a line,
// and what it gives stays inside the limits the runner relies on.
#include "app/ScenarioError.h"
#include "app/ScenarioScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zeph::ScenarioScript;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScenarioScript script;
    try {
        script = ScenarioScript::parse(text);
    } catch (const zeph::ScenarioError& e) {
        if (e.line < 0) std::abort();
        return 0;
    }
    for (const ScenarioScript::Command& c : script.commands) {
        if (c.line < 1) std::abort();
        if (!(c.seconds >= 0.0 && c.seconds <= ScenarioScript::longestWait)) std::abort();
        if (c.kind == ScenarioScript::Kind::frames && (c.count < 0 || c.count > ScenarioScript::mostFrames))
            std::abort();
        for (double v : {c.x0, c.y0, c.x1, c.y1})
            if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
