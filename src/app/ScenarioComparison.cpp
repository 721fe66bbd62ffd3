/*
 * Evaluates comparisons between two texts, as numbers where both read as such and as plain text
 * otherwise. parseOp and name translate operators through one shared table, while holds picks the
 * kind of comparison and leaves the ordering to a template.
 */
#include "app/ScenarioComparison.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zeph {

namespace {
constexpr std::array<std::pair<std::string_view, ScenarioComparison::Op>, 8> ops{{
    {"==", ScenarioComparison::Op::equal},
    {"!=", ScenarioComparison::Op::notEqual},
    {"<", ScenarioComparison::Op::less},
    {"<=", ScenarioComparison::Op::lessOrEqual},
    {">", ScenarioComparison::Op::greater},
    {">=", ScenarioComparison::Op::greaterOrEqual},
    {"~", ScenarioComparison::Op::contains},
    {"!~", ScenarioComparison::Op::notContains},
}};

// The two containment operators have no meaning here and give false; holds answers them before
// calling.
template <class T> bool ordered(const T& a, ScenarioComparison::Op op, const T& b) {
    using Op = ScenarioComparison::Op;
    switch (op) {
    case Op::equal:
        return a == b;
    case Op::notEqual:
        return a != b;
    case Op::less:
        return a < b;
    case Op::lessOrEqual:
        return a <= b;
    case Op::greater:
        return a > b;
    case Op::greaterOrEqual:
        return a >= b;
    case Op::contains:
    case Op::notContains:
        break;
    }
    return false;
}
} // namespace

std::optional<ScenarioComparison::Op> ScenarioComparison::parseOp(std::string_view text) {
    for (const auto& [n, op] : ops)
        if (n == text) return op;
    return std::nullopt;
}

std::string_view ScenarioComparison::name(Op op) {
    for (const auto& [n, o] : ops)
        if (o == op) return n;
    return "?";
}

// The whole text must be one finite number: "+5" and "1e3" pass, while "", "+-5", "5 m", "inf" and
// "nan" do not.
std::optional<double> ScenarioComparison::number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') { // from_chars takes no plus sign
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string ScenarioComparison::format(double value) {
    char buffer[64];
    // Whole numbers below 1e15 keep all their digits: 1234567 stays "1234567", but 1234567.5
    // becomes "1.23457e+06".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string s = buffer;
    // Negative zero would otherwise print with its sign.
    if (s == "-0") s = "0";
    return s;
}

// Containment works on the text even for numbers. Otherwise "10" > "9" holds as numbers, though as
// text it would not, and "1.0" == "1" holds too. One side that is no number makes both compare as
// text.
bool ScenarioComparison::holds(const std::string& actual, Op op, const std::string& expected) {
    if (op == Op::contains) return actual.find(expected) != std::string::npos;
    if (op == Op::notContains) return actual.find(expected) == std::string::npos;
    auto a = number(actual);
    auto b = number(expected);
    if (a && b) return ordered(*a, op, *b);
    return ordered(actual, op, expected);
}

} // namespace zeph
