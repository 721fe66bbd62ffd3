#pragma once
// The two more-games icons: each shows another game of the studio with the picture the promotion document
// names and opens that game's link when tapped. The group stays hidden when the ads document switches the
// icons off. Links come from a served document, so they open only through StoreLinks (http and https, one
// argument); the installed check takes package ids only.
#include "platform/core/Engine.h"
#include "platform/image/Picture.h"

#include <memory>
#include <string>
#include <string_view>

namespace zeph {

class AdManagerConfig;
class Image;
class MenuAdUrlConfig;

class MoreGamesIcon : public BehaviourOf<MoreGamesIcon> {
public:
    static inline MoreGamesIcon* instance = nullptr;
    // The sprite ids the downloaded icon pictures are registered under.
    static constexpr const char* iconSprite1 = "MoreGamesIcon1Downloaded";
    static constexpr const char* iconSprite2 = "MoreGamesIcon2Downloaded";

    Ref<Image> mgIconImg_1; // either may be absent
    Ref<Image> mgIconImg_2;
    std::string mgIconBundleId_1;
    std::string mgIconBundleId_2;
    const AdManagerConfig* adManagerConfig = nullptr;
    const MenuAdUrlConfig* menuAdUrlConfig = nullptr;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // "MoreGamesIcon1" and "MoreGamesIcon2" open their links; every name is logged as a button click.
    void OnButtonClick(const std::string& BtnName);
    static bool IsAppInstalled(std::string_view bundleID);

    // The picture that arrived for icon 1 or 2; nullptr while none has.
    const std::shared_ptr<const Picture>& iconPicture(int icon) const { return pictures_[icon == 2 ? 1 : 0]; }

private:
    void fetch(int icon, const std::string& url);

    std::shared_ptr<const Picture> pictures_[2];
};

} // namespace zeph
