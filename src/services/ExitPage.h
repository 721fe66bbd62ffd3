#pragma once
// The exit page with its promotion picture. While it is up the game's time stands still; hiding it gives
// back the time scale it had when it opened (a page opened from the pause menu leaves the game paused).
#include "platform/core/Engine.h"
#include "platform/image/Picture.h"

#include <functional>
#include <memory>

namespace zeph {

class AdManagerConfig;
class Button;
class Image;
class MenuAdUrlConfig;

class ExitPage : public BehaviourOf<ExitPage> {
public:
    // The sprite id the downloaded exit page picture is registered under.
    static constexpr const char* exitAdSprite = "ExitAdDownloaded";

    Ref<Button> yesButton;
    Ref<Button> noButton;
    Ref<Button> moreGamesButton;
    Ref<Button> exitGameLink; // the button on the picture
    Ref<Image> ExitAdImage;
    const AdManagerConfig* admanagerConfig = nullptr;
    const MenuAdUrlConfig* menuAdUrlConfig = nullptr;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;

    // Fetches the promotion picture once per run (again after a failure).
    void GetExitAdImage();
    const std::shared_ptr<const Picture>& exitPicture() const { return picture_; }

    void Yes();
    void No();
    void MoreGames();
    void OpenPictureLink();

private:
    float shownScale_ = 1.0f;
    bool fetching_ = false;
    int exitClick_ = 0; // the OnExitClick subscription while shown
    std::shared_ptr<const Picture> picture_;
};

// The developer page of `account` from the ads configuration; empty for an account outside the three.
std::string developerPageOf(const AdManagerConfig& config);

} // namespace zeph
