/*
 * Builds the table of configuration records from a folder of JSON files. Each file goes through
 * the same steps: parse, pick the class by its "config" key, read into an empty record, then
 * register under the record's type. A failure at one step logs the file name and moves on to the
 * next file, so one bad file does not stop the others.
 */
#include "services/ConfigRegistry.h"

#include "platform/core/Log.h"
#include "services/AdManagerConfig.h"
#include "services/DailyLoginRewardsConfig.h"
#include "services/MenuAdUrlConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeph {

std::unique_ptr<BaseConfig> ConfigRegistry::makeConfig(std::string_view className) {
    if (className == AdManagerConfig::configName) return std::make_unique<AdManagerConfig>();
    if (className == MenuAdUrlConfig::configName) return std::make_unique<MenuAdUrlConfig>();
    if (className == Adsetup::DailyLoginRewardsConfig::configName)
        return std::make_unique<Adsetup::DailyLoginRewardsConfig>();
    return nullptr;
}

bool ConfigRegistry::add(std::unique_ptr<BaseConfig> config) {
    if (!config) return false;
    // Going through a reference to the base makes typeid give the record's real class, so records
    // of different classes get different keys.
    const BaseConfig& c = *config;
    return configs_.emplace(std::type_index(typeid(c)), std::move(config)).second;
}

int ConfigRegistry::LoadAllConfigs(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets the error code and gives an end iterator, so the loop is
    // skipped and the result is 0.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) Log::error("[Configs] cannot read " + folder + ": " + ec.message());
    // Directory order is unspecified; sorting makes it predictable which of two records of one
    // class wins.
    std::sort(files.begin(), files.end());

    int added = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const Json document = Json::parse(text.str(), nullptr, false);
        if (document.is_discarded() || !document.is_object()) {
            Log::error("[Configs] " + name + ": not a JSON object");
            continue;
        }
        auto kind = document.find("config");
        std::unique_ptr<BaseConfig> config =
            kind != document.end() && kind->is_string() ? makeConfig(kind->get<std::string>()) : nullptr;
        if (!config) {
            Log::error("[Configs] " + name + ": \"config\" names no configuration class");
            continue;
        }
        std::vector<std::string> errors;
        if (!config->readDocument(document, errors, false)) {
            for (const std::string& e : errors)
                Log::error("[Configs] " + name + ": " + e);
            continue;
        }
        // Copied before the move below, because the pointer no longer holds the record when the
        // warning is written.
        const std::string className(config->className());
        if (add(std::move(config)))
            ++added;
        else
            Log::warning("[Configs] " + name + ": a " + className + " is registered already; ignored");
    }
    return added;
}

} // namespace zeph
