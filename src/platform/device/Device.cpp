#include "platform/device/Device.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

namespace zeph {

namespace fs = std::filesystem;

namespace {

constexpr const char* idFileName = "installation-id";
constexpr std::size_t idLength = 16;

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// The id as stored, when the text is one: 16 hex digits, then at most trailing white space (an editor's
// newline). Upper-case digits are read as the same number.
std::string parseId(const std::string& text) {
    std::size_t end = text.find_last_not_of(" \t\r\n");
    std::string body = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    if (body.size() != idLength) return {};
    for (char& c : body) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return body;
}

std::string makeId() {
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    static const char digits[] = "0123456789abcdef";
    std::string id(idLength, '0');
    for (std::size_t i = 0; i < idLength; ++i)
        id[idLength - 1 - i] = digits[(bits >> (4 * i)) & 0xf];
    return id;
}

// Writes beside the file and renames over it, so a run killed mid-write never leaves half an id.
bool writeId(const fs::path& file, const std::string& id) {
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

} // namespace

Device& Device::current() {
    return EngineContext::current().get<Device>([] { return std::unique_ptr<Device>(new Device); });
}

std::string Device::defaultDataDir() {
    // Relative values of XDG_DATA_HOME are to be ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "zephrallo").string();
    std::string home = homeDir();
    if (home.empty()) return (fs::current_path() / ".zephrallo").string();
    return (fs::path(home) / ".local" / "share" / "zephrallo").string();
}

const std::string& Device::dataDir() {
    auto& s = current();
    if (s.dataDir_.empty()) s.dataDir_ = defaultDataDir();
    std::error_code ec;
    if (!fs::is_directory(s.dataDir_, ec)) {
        fs::create_directories(s.dataDir_, ec);
        if (ec) Log::error("[Device] cannot make the data folder " + s.dataDir_ + ": " + ec.message());
    }
    return s.dataDir_;
}

void Device::setDataDir(const std::string& dir) {
    auto& s = current();
    s.dataDir_ = dir;
    s.installationId_.clear();
}

std::string Device::installationId() {
    auto& s = current();
    if (!s.installationId_.empty()) return s.installationId_;

    const fs::path file = fs::path(dataDir()) / idFileName;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // An id file is 17 bytes; a file much longer is not one and need not be read whole.
        char buf[64];
        std::ifstream in(file, std::ios::binary);
        in.read(buf, sizeof buf);
        if (std::string id =
                in.bad() ? std::string() : parseId(std::string(buf, static_cast<std::size_t>(in.gcount())));
            !id.empty()) {
            s.installationId_ = id;
            return id;
        }
        Log::warning("[Device] " + file.string() + " held no valid installation id; making a new one");
    }

    std::string id = makeId();
    if (!writeId(file, id))
        Log::error("[Device] cannot write " + file.string() +
                   "; the installation id lasts for this run only");
    s.installationId_ = id;
    return id;
}

} // namespace zeph
