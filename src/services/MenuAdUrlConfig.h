#pragma once
// The cross-promotion configuration: pictures and links of the menu ad, the exit page and the two
// more-games icons ("UrlData"). See BaseConfig.h.
#include "services/BaseConfig.h"

#include <string>

namespace zeph {

struct UrlData {
    std::string MenuAdImageurl;
    std::string MenuAdImgLink;
    std::string ExitAdImgUrl;
    std::string ExitAdImgLink;
    std::string MoreGamesIcon_1_Url;
    std::string MoreGamesIcon_1_Link;
    std::string MoreGamesIcon_2_Url;
    std::string MoreGamesIcon_2_Link;
};

class MenuAdUrlConfig : public BaseConfig {
public:
    ::zeph::UrlData UrlData;

    static constexpr std::string_view configName = "MenuAdUrlConfig";
    std::string_view className() const override { return configName; }
    std::unique_ptr<BaseConfig> makeEmpty() const override { return std::make_unique<MenuAdUrlConfig>(); }
    void DeserializeFromJson(const std::string& json, const IConfig& loadedConfig) override;
    bool readDocument(const Json& document, std::vector<std::string>& errors, bool requireSections) override;
    Json toJson() const override;
};

bool readJson(JsonReader& r, const Json& j, const std::string& path, UrlData& out);

} // namespace zeph
