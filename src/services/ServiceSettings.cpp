#include "services/ServiceSettings.h"

#include <filesystem>

namespace zeph {

namespace {

std::string fileAddress(const std::string& assetsDir, const std::string& relative) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(assetsDir) / relative, ec);
    return "file://" + p.lexically_normal().string();
}

} // namespace

std::string ServiceSettings::configsFolder(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "configs").string();
}

std::string ServiceSettings::defaultAdsDataPath(const std::string& assetsDir) {
    return fileAddress(assetsDir, "remote/ads.json");
}

std::string ServiceSettings::defaultMenuAdDataPath(const std::string& assetsDir) {
    return fileAddress(assetsDir, "remote/promotion.json");
}

std::string ServiceSettings::ads(const std::string& assetsDir) {
    return adsDataPath.empty() ? defaultAdsDataPath(assetsDir) : adsDataPath;
}

std::string ServiceSettings::menuAd(const std::string& assetsDir) {
    return menuAdDataPath.empty() ? defaultMenuAdDataPath(assetsDir) : menuAdDataPath;
}

} // namespace zeph
