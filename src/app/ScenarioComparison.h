#pragma once
// How an expectation compares what the game shows with what the script expects. Both sides are text;
// when both read as numbers they compare as numbers (so "5" == "5.0"), else as text (byte order).
// "~" asks whether the actual text contains the expected text, "!~" whether it does not.
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

class ScenarioComparison {
public:
    enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual, contains, notContains };

    // The operator written as "==", "!=", "<", "<=", ">", ">=", "~" or "!~"; empty for anything else.
    static std::optional<Op> parseOp(std::string_view text);
    static std::string_view name(Op op);
    static bool holds(const std::string& actual, Op op, const std::string& expected);

    // The whole text as a finite number, or empty ("12", "-0.5", "1e3"; not "12 m", "", "nan").
    static std::optional<double> number(std::string_view text);
    // A number as scripts and messages show it: integers without a point, others to 6 significant digits.
    static std::string format(double value);
};

} // namespace zeph
