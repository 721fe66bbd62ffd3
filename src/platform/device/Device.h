#pragma once
// What the game asks of the device it runs on. On the desktop: the data folder holds the saved files,
// and the installation id is made once and kept there. The current engine's context holds the device's
// settings, so a new engine starts from the default folder.
//
// Besides the data folder: the build's product name and version, the platform's SDK level (a setting that
// stands in for the phone's system version), runtime permissions with an answer kept in the data folder,
// keep-screen-on, opening an address in the desktop's browser, and sharing a text with other apps.
#include "platform/core/Trackable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zeph {

// What the player last said to a permission's dialog.
enum class PermissionState { notAsked, allowed, denied, dontAsk };
// The three buttons of the game's permission dialog: Allow, Deny, Don't ask again.
enum class PermissionAnswer { allow, deny, dontAsk };

class Device {
public:
    // The permission that lets the game post notifications.
    static constexpr const char* notificationPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr int defaultSdkLevel = 34;
    static constexpr const char* defaultOpener = "xdg-open";

    ~Device();

    // The folder for saved files: set by --data-dir, else $XDG_DATA_HOME/zephrallo (when that is an
    // absolute path), else ~/.local/share/zephrallo. Made when missing.
    static const std::string& dataDir();
    // An empty dir goes back to the default. Forgets the installation id read from the old folder.
    static void setDataDir(const std::string& dir);
    static std::string defaultDataDir();
    // A random id made on first use and kept in the data folder ("installation-id"), 16 lowercase hex
    // digits. Read back from the file afterwards; a file holding anything else is replaced (and logged).
    static std::string installationId();

    // ---- the build ----
    static std::string productName(); // "Zephrallo"
    static std::string appVersion();  // the project's version, "1.0"
    // The platform's SDK level (the phone's system version); a setting, defaultSdkLevel unless set.
    static int sdkLevel();
    static void setSdkLevel(int level);

    // ---- runtime permissions ----
    // The player's last answer for `permission`, kept in the data folder ("permissions.json").
    static PermissionState permissionState(std::string_view permission);
    static bool isPermissionGranted(std::string_view permission);
    // Shows the game's own Allow / Deny / Don't ask dialog for `permission`; the game calls `answer` once
    // with the player's choice (later calls are ignored).
    using PermissionPrompt =
        std::function<void(const std::string& permission, std::function<void(PermissionAnswer)> answer)>;
    static void setPermissionPrompt(PermissionPrompt prompt);
    struct PermissionCallbacks {
        std::function<void(const std::string&)> granted;
        std::function<void(const std::string&)> denied;
        std::function<void(const std::string&)> deniedAndDontAskAgain;
    };
    // Asks for `permission`: granted at once when it was allowed before, denied and not to be asked again
    // at once after "don't ask" (no dialog), otherwise through the prompt, whose answer is kept. With no
    // prompt set the request is denied, and nothing is kept. The one matching callback runs on the main
    // thread in a later completions phase, unless `owner` has gone by then. Requests made while the dialog
    // is up wait for its answer.
    static void requestPermission(const Trackable& owner, std::string permission,
                                  PermissionCallbacks callbacks);

    // ---- screen ----
    // Whether the screen should stay on while the game runs; the desktop window honours it.
    static void setKeepScreenOn(bool on);
    static bool keepScreenOn();

    // ---- browser ----
    // Opens an http or https address with the desktop's opener, started directly (never through a shell)
    // with the address as its one argument. Anything else is refused and logged. False when refused or
    // when the opener could not be started.
    static bool openAddress(std::string_view address);
    // The program that opens addresses, looked up on PATH when it has no slash; empty goes back to
    // defaultOpener.
    static void setOpener(std::string program);

    // ---- share ----
    // Hands `text` to other apps, as a phone's share sheet does, with `subject` as its title. On the
    // desktop the text goes on the clipboard and in the log. The clipboard is the window's (through the
    // writer the window sets); without one the text stays in memory only, where clipboardText() reads it.
    static void share(const std::string& subject, const std::string& text);
    // The text last put on the clipboard by share(); empty before.
    static std::string clipboardText();
    // Puts a text on the window's clipboard; false when the window refused it. Empty: memory only.
    using ClipboardWriter = std::function<bool(const std::string&)>;
    static void setClipboardWriter(ClipboardWriter writer);

private:
    struct PendingAsk;

    Device() = default;
    // The device of the current engine, made on first use.
    static Device& current();
    void loadPermissions();
    void savePermissions();
    void answerPermission(const std::string& permission, PermissionAnswer answer);
    void reapOpeners();

    std::string dataDir_;        // resolved data folder; empty until first asked
    std::string installationId_; // the id of dataDir_, once read or made
    int sdkLevel_ = defaultSdkLevel;
    bool keepScreenOn_ = false;
    std::string opener_ = defaultOpener;
    std::vector<pid_t> openers_; // started openers not yet waited for
    std::string clipboard_;
    ClipboardWriter clipboardWriter_;
    // Permission answers of dataDir_, once read.
    bool permissionsLoaded_ = false;
    std::map<std::string, PermissionState, std::less<>> permissions_;
    PermissionPrompt prompt_;
    // Requests waiting for the dialog, per permission.
    std::map<std::string, std::shared_ptr<PendingAsk>, std::less<>> asks_;
};

} // namespace zeph
