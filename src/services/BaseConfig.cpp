/*
 * Turns JSON text into configuration records and writes a record out as a file. The parser fills a
 * new record and hands it over only when the whole document was usable, so the record the caller
 * already holds is never half overwritten.
 */
#include "services/BaseConfig.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <filesystem>
#include <fstream>

namespace zeph {

void BaseConfig::DeserializeFromJson(const std::string&, const IConfig&) {}

void BaseConfig::ExportToJson() const {
    const std::string path = (std::filesystem::path(Device::dataDir()) / "data.json").string();
    std::ofstream out(path, std::ios::trunc);
    out << toJson().dump(4) << '\n';
    Log::info("Exported to Json : " + path);
}

std::unique_ptr<BaseConfig> parseConfig(const BaseConfig& config, std::string_view text,
                                        std::vector<std::string>& errors, bool requireSections,
                                        const std::string& source) {
    // With exceptions turned off, broken text gives a discarded value instead of throwing.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        errors.push_back((source.empty() ? std::string() : source + ": ") + "not valid JSON");
        return nullptr;
    }
    std::unique_ptr<BaseConfig> fresh = config.makeEmpty();
    if (!fresh->readDocument(document, errors, requireSections)) return nullptr;
    return fresh;
}

} // namespace zeph
