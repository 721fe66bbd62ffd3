/*
 * Sorts levels into kinds by their data and checks that the catalog brings those kinds in singly.
 * A level's flags and spawner lists become a vector of kinds, which checkTeachingOrder walks level
 * by level while it keeps the set of kinds met so far. The wording of its error lines comes from
 * one table, indexed by the enumeration's value.
 */
#include "scenes/LevelKinds.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace zeph {

std::vector<LevelKind> LevelKinds::of(const LevelData& l) {
    std::vector<LevelKind> kinds;
    // A rescue level swallows its time limit and its predators: with all three set the result is
    // just rescue, while infrared or crossings would still be added.
    const bool rescue = l.isSaveVictimLevel;
    if (l.isTimeBasedLevel && !rescue) kinds.push_back(LevelKind::timeBased);
    if (l.isInfraRedLevel) kinds.push_back(LevelKind::infrared);
    if (l.isRunningLoopLevel) kinds.push_back(LevelKind::runningLoop);
    if (l.isTriggeredEnableLevel) kinds.push_back(LevelKind::triggered);
    if (rescue) kinds.push_back(LevelKind::rescue);
    if (!l.predatorSpawners.empty() && !rescue) kinds.push_back(LevelKind::predators);
    if (!l.crossingSpawners.empty()) kinds.push_back(LevelKind::crossings);
    return kinds;
}

namespace {

// By LevelKind: what the kind is called and the level's field that makes it.
struct Names {
    const char* name;
    const char* field;
};
// Rows stand in the enumeration's order, since the cast value is the index and is not
// range-checked; a new kind needs its row at the same place.
constexpr Names names[] = {{"time-based", "isTimeBasedLevel"},     {"infrared", "isInfraRedLevel"},
                           {"running loop", "isRunningLoopLevel"}, {"triggered", "isTriggeredEnableLevel"},
                           {"rescue", "isSaveVictimLevel"},        {"predators", "predatorSpawners"},
                           {"crossings", "crossingSpawners"}};

} // namespace

const char* LevelKinds::name(LevelKind kind) {
    return names[static_cast<int>(kind)].name;
}

const char* LevelKinds::field(LevelKind kind) {
    return names[static_cast<int>(kind)].field;
}

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<LevelKind>& kinds) {
    std::string out;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) out += i + 1 == kinds.size() ? " and " : ", ";
        out += LevelKinds::name(kinds[i]);
    }
    return out;
}

} // namespace

std::vector<std::string> LevelKinds::checkTeachingOrder(const GameCatalog& catalog) {
    std::vector<std::string> errors;
    std::set<LevelKind> met;
    for (const auto& [number, level] : catalog.levels) { // by number
        const std::vector<LevelKind> kinds = of(level);
        for (LevelKind kind : kinds) {
            if (met.count(kind)) continue;
            std::vector<LevelKind> others;
            std::copy_if(kinds.begin(), kinds.end(), std::back_inserter(others),
                         [&](LevelKind k) { return k != kind; });
            if (others.empty()) continue;
            errors.push_back(level.file + ": level " + std::to_string(number) + ": " + field(kind) +
                             ": brings in " + name(kind) + " mixed with " + listed(others) +
                             "; the first level of a kind has that kind alone");
        }
        // Added after the loop, so two kinds that debut together are each reported against the
        // other. A kind counts as met even when its debut was mixed, so later levels do not report
        // it again.
        met.insert(kinds.begin(), kinds.end());
    }
    return errors;
}

} // namespace zeph
