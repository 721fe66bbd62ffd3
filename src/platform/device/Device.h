#pragma once
// What the game asks of the device it runs on. On the desktop: the data folder holds the saved files,
// and the installation id is made once and kept there. The current engine's context holds the device's
// settings, so a new engine starts from the default folder.
#include <string>

namespace zeph {

class Device {
public:
    // The folder for saved files: set by --data-dir, else $XDG_DATA_HOME/zephrallo (when that is an
    // absolute path), else ~/.local/share/zephrallo. Made when missing.
    static const std::string& dataDir();
    // An empty dir goes back to the default. Forgets the installation id read from the old folder.
    static void setDataDir(const std::string& dir);
    static std::string defaultDataDir();
    // A random id made on first use and kept in the data folder ("installation-id"), 16 lowercase hex
    // digits. Read back from the file afterwards; a file holding anything else is replaced (and logged).
    static std::string installationId();

private:
    Device() = default;
    // The device of the current engine, made on first use.
    static Device& current();

    std::string dataDir_;        // resolved data folder; empty until first asked
    std::string installationId_; // the id of dataDir_, once read or made
};

} // namespace zeph
