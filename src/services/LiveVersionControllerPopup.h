#pragma once
// The update-available prompt. Both buttons run the close callback (the start-up chain goes on) and hide the
// prompt; Update also opens the game's store page. The callback runs once per opening.
#include "platform/core/Engine.h"

#include <functional>
#include <string>

namespace zeph {

class AdManagerConfig;
class Button;
class Text;

class LiveVersionControllerPopup : public BehaviourOf<LiveVersionControllerPopup> {
public:
    Ref<Text> descriptionText;
    Ref<Button> updateButton;
    Ref<Button> cancelButton;
    std::function<void()> closeCallback;
    // Opens this game's page in the store (the ad manager's OpenGameLink); by default the store address of
    // the services' settings.
    std::function<void()> openGameLink;

    void Open(const AdManagerConfig& config, std::function<void()> close);
    void references(RefList& refs) override;

private:
    void close(bool update);
    void updateTapped() { close(true); }
    void cancelTapped() { close(false); }
};

// Whether the store's version is newer than the installed one. Versions compare part by part as whole
// numbers ("1.10" is newer than "1.9"); the store's version is written out in the fewest digits that read
// back as the same float. An installed version that does not read as dot-separated numbers means no update.
bool IsUpdateAvailable(const std::string& installedVersion, float liveVersion);

} // namespace zeph
