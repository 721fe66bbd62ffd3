/*
 * Builds the progress report from the cloud store and writes it as a text table and, on request,
 * an SVG chart. reportCommand runs the steps in order: readStoreReport fetches the documents and
 * event counts, levelFigures folds the level records into one entry per level, then printReport
 * and funnelSvg render the same StoreReport. The figures sit in a map keyed by level number, so
 * both outputs list levels in ascending order, and a level without records does not appear.
 */
#include "app/Report.h"

#include "state/GameEnumsData.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>

namespace zeph {

namespace {

// The level number of a level record's path, or -1 for any other document.
int levelOfPath(std::string_view path) {
    // Each step cuts a matched part off the front: with "users" as the users path,
    // "users/d1/levels/level_7" shrinks to "d1/levels/level_7", then "levels/level_7", then "7".
    const std::string users = GameEnumsData::cloudUsersPath + "/";
    if (!path.starts_with(users)) return -1;
    path.remove_prefix(users.size());
    const auto slash = path.find('/');
    // An empty device name, or nothing after the name, is not a level record.
    if (slash == 0 || slash == std::string_view::npos) return -1;
    path.remove_prefix(slash + 1);
    constexpr std::string_view levels = "levels/level_";
    if (!path.starts_with(levels)) return -1;
    path.remove_prefix(levels.size());
    int n = -1;
    auto [end, ec] = std::from_chars(path.data(), path.data() + path.size(), n);
    // The digits must reach the end of the path, so "level_7a" and "level_7/x" are refused, as are
    // negative numbers and ones too large for an int.
    if (ec != std::errc() || end != path.data() + path.size() || n < 0) return -1;
    return n;
}

// A missing field or one of another type counts as false; the type check comes first because
// get<bool> throws on a non-boolean.
bool isTrue(const nlohmann::json& doc, const char* field) {
    auto it = doc.find(field);
    return it != doc.end() && it->is_boolean() && it->get<bool>();
}

// Single quotes pass unchanged, so the result fits element text and double-quoted attributes, not
// single-quoted ones.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Sorts a copy, leaving the durations in the order they were read. 9, 3, 4 give 4; 9, 3, 4, 10
// give (4 + 9) / 2 = 6.5. With no durations, `median` is left untouched.
bool LevelFigures::medianDuration(double& median) const {
    if (durations.empty()) return false;
    auto sorted = durations;
    std::sort(sorted.begin(), sorted.end());
    const auto n = sorted.size();
    median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    return true;
}

std::map<int, LevelFigures> levelFigures(const std::vector<CloudDocument>& documents) {
    std::map<int, LevelFigures> levels;
    for (const auto& doc : documents) {
        const int level = levelOfPath(doc.path);
        if (level < 0 || !doc.body.is_object()) continue;
        auto& f = levels[level];
        // Every level record with an object body counts as a device, even when its other fields
        // are missing or of the wrong type; those are skipped one by one below.
        ++f.devices;
        if (auto it = doc.body.find("attempts"); it != doc.body.end() && it->is_number_integer())
            f.attempts += it->get<long long>();
        if (isTrue(doc.body, "completed")) ++f.completions;
        if (isTrue(doc.body, "failed")) ++f.failures;
        if (auto it = doc.body.find("duration"); it != doc.body.end() && it->is_number())
            f.durations.push_back(it->get<double>());
        if (auto it = doc.body.find("startedWithGun"); it != doc.body.end() && it->is_number_integer())
            f.guns.insert(it->get<int>());
    }
    return levels;
}

// Both queries must succeed before `report` is touched, so a failure leaves it as it was.
bool readStoreReport(CloudBackend& store, StoreReport& report, std::string& error) {
    auto docs = store.listDocuments(GameEnumsData::cloudUsersPath + "/");
    if (!docs.ok()) {
        error = docs.error.message;
        return false;
    }
    auto events = store.countEvents();
    if (!events.ok()) {
        error = events.error.message;
        return false;
    }
    report.levels = levelFigures(*docs.value);
    report.events = std::move(*events.value);
    return true;
}

void printReport(const StoreReport& report, std::FILE* out) {
    std::fprintf(out, "%-6s %8s %9s %12s %9s %10s %12s  %s\n", "level", "devices", "attempts", "completions",
                 "failures", "completion", "median (s)", "guns");
    for (const auto& [level, f] : report.levels) {
        std::string guns;
        for (int g : f.guns)
            guns += (guns.empty() ? "" : ",") + std::to_string(g);
        double median = 0.0;
        // The dash stays when the level has no durations, which keeps it distinct from a median of
        // 0.0.
        char medianText[32] = "-";
        if (f.medianDuration(median)) std::snprintf(medianText, sizeof medianText, "%.1f", median);
        // The rate takes nine characters plus the percent sign, matching the ten-wide heading. 3
        // completions on 4 devices print as 75%.
        std::fprintf(out, "%-6d %8d %9lld %12d %9d %9.0f%% %12s  %s\n", level, f.devices, f.attempts,
                     f.completions, f.failures, f.completionRate() * 100.0, medianText,
                     guns.empty() ? "-" : guns.c_str());
    }
    if (report.levels.empty()) std::fprintf(out, "(no level records)\n");
    std::fprintf(out, "\n%-32s %8s\n", "event", "count");
    for (const auto& e : report.events)
        std::fprintf(out, "%-32s %8lld\n", e.name.c_str(), e.count);
    if (report.events.empty()) std::fprintf(out, "(no events)\n");
}

std::string funnelSvg(const StoreReport& report) {
    constexpr int barHeight = 18, gap = 10, left = 80, width = 400, top = 40;
    // The longest bar sets the scale. Starting at 1 avoids a division by zero when there are no
    // devices, and completions need no look, since a record adds one device and at most one
    // completion.
    int most = 1;
    for (const auto& [level, f] : report.levels)
        most = std::max(most, f.devices);
    const int rows = static_cast<int>(report.levels.size());
    // Each level takes two bars and a gap, 46 units; three levels give 40 + 138 + 40 = 218.
    const int height = top + rows * (2 * barHeight + gap) + 40;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(left + width + 80) + "\" height=\"" + std::to_string(height) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"10\" y=\"20\" font-size=\"14\">Players per level: started (blue), completed "
           "(green)</text>\n";
    int y = top;
    for (const auto& [level, f] : report.levels) {
        const auto bar = [&](int count, const char* kind, const char* colour, int at) {
            // Integer division rounds down: 5 of at most 8 is 250 units wide. A very small share
            // can come to 0, but its count is still written beside it.
            const int w = count * width / most;
            svg += "<rect class=\"" + std::string(kind) + "\" x=\"" + std::to_string(left) + "\" y=\"" +
                   std::to_string(at) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                   std::to_string(barHeight - 2) + "\" fill=\"" + colour + "\"/>\n";
            svg += "<text x=\"" + std::to_string(left + w + 4) + "\" y=\"" +
                   std::to_string(at + barHeight - 5) + "\">" + std::to_string(count) + "</text>\n";
        };
        svg += "<text x=\"10\" y=\"" + std::to_string(y + barHeight + 4) + "\">" +
               escapeXml("Level " + std::to_string(level)) + "</text>\n";
        bar(f.devices, "started", "#4a7fd4", y);
        bar(f.completions, "completed", "#3fa34d", y + barHeight);
        y += 2 * barHeight + gap;
    }
    svg += "</svg>\n";
    return svg;
}

int reportCommand(CloudBackend& store, const std::string& svgFile, std::FILE* out, std::FILE* err) {
    StoreReport report;
    std::string error;
    if (!readStoreReport(store, report, error)) {
        std::fprintf(err, "report: the cloud store cannot be read: %s\n", error.c_str());
        return 1;
    }
    // The table goes out before the chart is tried, so a file that cannot be written does not cost
    // the reader the figures.
    printReport(report, out);
    if (!svgFile.empty()) {
        std::ofstream file(svgFile, std::ios::binary | std::ios::trunc);
        file << funnelSvg(report);
        // Closing flushes the buffered text, so the test below also catches a write that fails
        // only at the end.
        file.close();
        if (!file) {
            std::fprintf(err, "report: %s cannot be written\n", svgFile.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace zeph
