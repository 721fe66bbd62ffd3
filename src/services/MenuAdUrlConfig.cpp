/*
 * Moves the promotion addresses between JSON and the UrlData struct. Reading goes from the
 * document through its "UrlData" section to the field reader, and writing produces the same
 * nesting and keys. A loaded configuration can also be copied over this one as a whole.
 */
#include "services/MenuAdUrlConfig.h"

#include "services/ConfigFields.h"

namespace zeph {

bool readJson(JsonReader& r, const Json& j, const std::string& path, UrlData& out) {
    JsonFields f(r, j, path);
    // Stops before any field is touched, so a value that cannot be read as an object leaves the
    // struct as it was.
    if (!f.ok()) return false;
    optionalOrNull(f, j, "MenuAdImageurl", out.MenuAdImageurl);
    optionalOrNull(f, j, "MenuAdImgLink", out.MenuAdImgLink);
    optionalOrNull(f, j, "ExitAdImgUrl", out.ExitAdImgUrl);
    optionalOrNull(f, j, "ExitAdImgLink", out.ExitAdImgLink);
    optionalOrNull(f, j, "MoreGamesIcon_1_Url", out.MoreGamesIcon_1_Url);
    optionalOrNull(f, j, "MoreGamesIcon_1_Link", out.MoreGamesIcon_1_Link);
    optionalOrNull(f, j, "MoreGamesIcon_2_Url", out.MoreGamesIcon_2_Url);
    optionalOrNull(f, j, "MoreGamesIcon_2_Link", out.MoreGamesIcon_2_Link);
    return f.done();
}

void MenuAdUrlConfig::DeserializeFromJson(const std::string&, const IConfig& loadedConfig) {
    // The text is ignored because the values come from the already parsed object. A configuration
    // of another type fails the cast and changes nothing.
    if (const auto* loaded = dynamic_cast<const MenuAdUrlConfig*>(&loadedConfig)) UrlData = loaded->UrlData;
}

bool MenuAdUrlConfig::readDocument(const Json& document, std::vector<std::string>& errors,
                                   bool requireSections) {
    JsonReader r(JsonReader::Mode::tolerant, errors);
    JsonFields f(r, document, "");
    if (!f.ok()) return false;
    section(f, "UrlData", UrlData, requireSections);
    return f.done();
}

// The keys must match those in readJson letter for letter, or a written document would not read
// back into the same fields.
Json MenuAdUrlConfig::toJson() const {
    const auto& u = UrlData;
    return Json{{"UrlData",
                 {{"MenuAdImageurl", u.MenuAdImageurl},
                  {"MenuAdImgLink", u.MenuAdImgLink},
                  {"ExitAdImgUrl", u.ExitAdImgUrl},
                  {"ExitAdImgLink", u.ExitAdImgLink},
                  {"MoreGamesIcon_1_Url", u.MoreGamesIcon_1_Url},
                  {"MoreGamesIcon_1_Link", u.MoreGamesIcon_1_Link},
                  {"MoreGamesIcon_2_Url", u.MoreGamesIcon_2_Url},
                  {"MoreGamesIcon_2_Link", u.MoreGamesIcon_2_Link}}}};
}

} // namespace zeph
