#include "services/ServiceSettings.h"

#include <filesystem>

namespace zeph {

namespace {

std::string fileAddress(const std::string& relative) {
    std::error_code ec;
    std::filesystem::path p =
        std::filesystem::absolute(std::filesystem::path(ServiceSettings::assetsDir) / relative, ec);
    return "file://" + p.lexically_normal().string();
}

} // namespace

std::string ServiceSettings::configsFolder() {
    return (std::filesystem::path(assetsDir) / "configs").string();
}

std::string ServiceSettings::defaultAdsDataPath() {
    return fileAddress("remote/ads.json");
}

std::string ServiceSettings::defaultMenuAdDataPath() {
    return fileAddress("remote/promotion.json");
}

std::string ServiceSettings::ads() {
    return adsDataPath.empty() ? defaultAdsDataPath() : adsDataPath;
}

std::string ServiceSettings::menuAd() {
    return menuAdDataPath.empty() ? defaultMenuAdDataPath() : menuAdDataPath;
}

} // namespace zeph
