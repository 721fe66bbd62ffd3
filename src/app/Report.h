#pragma once
// `zephrallo report`: how far players get, read from the cloud store. For each level: the devices that
// started it, attempts, completions, failures, the completion rate, the median duration and the guns used;
// then the analytics events counted by name. With --svg, a funnel chart as well (a bar per level: started
// and completed).
#include "platform/cloud/CloudBackend.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeph {

struct LevelFigures {
    int devices = 0; // records of the level: one per device that started it
    long long attempts = 0;
    int completions = 0;
    int failures = 0;
    std::vector<double> durations;
    std::set<int> guns;

    double completionRate() const { return devices > 0 ? double(completions) / devices : 0.0; }
    // The median of the durations; false when none was recorded.
    bool medianDuration(double& median) const;
};

struct StoreReport {
    std::map<int, LevelFigures> levels; // by level number
    std::vector<CloudEventCount> events;
};

// The figures of the listed level records (users/<device>/levels/level_<n>); other documents are passed by.
std::map<int, LevelFigures> levelFigures(const std::vector<CloudDocument>& documents);

// Reads the store; false with the reason on `error` when it cannot be read.
bool readStoreReport(CloudBackend& store, StoreReport& report, std::string& error);

void printReport(const StoreReport& report, std::FILE* out);
std::string funnelSvg(const StoreReport& report);

// 0 on success; 1 with the reason on `err` when the store cannot be read or the SVG file not written.
int reportCommand(CloudBackend& store, const std::string& svgFile, std::FILE* out, std::FILE* err);

} // namespace zeph
