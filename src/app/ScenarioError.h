#pragma once
// A scenario that cannot be played as written: a bad command or number, an unknown path, a missing file.
// Distinct from an expectation that does not hold, which is a result, not an error.
#include <stdexcept>
#include <string>

namespace zeph {

class ScenarioError : public std::runtime_error {
public:
    explicit ScenarioError(const std::string& message, int line = 0)
        : std::runtime_error(message), line(line) {}

    int line; // 1-based line of the script, 0 when the error is not tied to one
};

} // namespace zeph
