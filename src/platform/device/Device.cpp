/*
 * Keeps what the game knows about its installation and asks of the desktop: a data folder, a
 * stored id, permission answers, the screen flag, a browser launcher and shared text. The state
 * sits in one Device fetched through current() from the engine context. The id and the answers are
 * read from the data folder at first use and then cached, so changing the folder drops both. A
 * permission request goes through the prompt to answerPermission, and its callbacks are posted to
 * the engine instead of being called on the spot.
 */
#include "platform/device/Device.h"

#include "device/BuildInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

// POSIX leaves this declaration to the program; openAddress passes it on so that the opener gets
// the game's environment.
extern char** environ;

namespace zeph {

namespace fs = std::filesystem;

namespace {

constexpr const char* idFileName = "installation-id";
constexpr const char* permissionsFileName = "permissions.json";
constexpr std::size_t idLength = 16;

// HOME wins over the user database. Empty when neither names a folder, and defaultDataDir then
// falls back on the working directory.
std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// The id as stored, when the text is one: 16 hex digits, then at most trailing white space (an editor's
// newline). Upper-case digits are read as the same number.
std::string parseId(const std::string& text) {
    // Only the end is trimmed: white space in front makes the text too long or fails the digit
    // test. Empty or blank text gives npos and ends as an empty body, which the length check
    // refuses.
    std::size_t end = text.find_last_not_of(" \t\r\n");
    std::string body = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    if (body.size() != idLength) return {};
    for (char& c : body) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return body;
}

// Two 32-bit draws fill 64 bits, and each digit takes four of them, the lowest at the end. Bits
// 0x2f put 'f' at index 15 and '2' at index 14, with zeros kept in front, so the id has 16 digits
// whatever the value.
std::string makeId() {
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    static const char digits[] = "0123456789abcdef";
    std::string id(idLength, '0');
    for (std::size_t i = 0; i < idLength; ++i)
        id[idLength - 1 - i] = digits[(bits >> (4 * i)) & 0xf];
    return id;
}

// Writes beside the file and renames over it, so a run killed mid-write never leaves half a file.
bool writeWhole(const fs::path& file, const std::string& text) {
    fs::path temp = file;
    // The process id keeps two running games from writing the same temporary file. It lies in the
    // target's folder because a rename cannot cross file systems.
    temp += ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes the buffered bytes out now, so that a full disk shows in the stream's state
        // before the rename replaces the old file. The scope's end closes the stream.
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

// The folder is checked at every call, so one deleted during the run is made again. A failure is
// only logged and the path still returned; callers must expect their writes to fail.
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

// The cached id and answers belong to the old folder and are forgotten, to be read again from the
// new one at next use. An empty `dir` brings the default folder back.
void Device::setDataDir(const std::string& dir) {
    auto& s = current();
    s.dataDir_ = dir;
    s.installationId_.clear();
    s.permissionsLoaded_ = false;
    s.permissions_.clear();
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
        // A valid file is shorter than the buffer, so this read normally ends with eof and fail
        // set. Hence only bad() counts as an error, and gcount() tells how many bytes arrived.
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
    if (!writeWhole(file, id + '\n'))
        Log::error("[Device] cannot write " + file.string() +
                   "; the installation id lasts for this run only");
    // Cached even when the write failed, so every call in this run gives the same id.
    s.installationId_ = id;
    return id;
}

// ---- the build ----

std::string Device::productName() {
    return ZEPHRALLO_PRODUCT_NAME;
}

std::string Device::appVersion() {
    return ZEPHRALLO_APP_VERSION;
}

int Device::sdkLevel() {
    return current().sdkLevel_;
}

void Device::setSdkLevel(int level) {
    current().sdkLevel_ = level;
}

// ---- runtime permissions ----

namespace {

// These names are what the permissions file holds. After a rename here, answers stored under the
// old name read as not asked.
constexpr std::pair<PermissionState, const char*> stateNames[] = {
    {PermissionState::notAsked, "notAsked"},
    {PermissionState::allowed, "allowed"},
    {PermissionState::denied, "denied"},
    {PermissionState::dontAsk, "dontAsk"},
};

const char* nameOf(PermissionState state) {
    for (const auto& [s, name] : stateNames)
        if (s == state) return name;
    return "notAsked";
}

// Leaves `out` untouched when the name is unknown, so it may be read only after true.
bool stateNamed(const std::string& name, PermissionState& out) {
    for (const auto& [s, n] : stateNames)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

} // namespace

// One dialog being shown and the requests waiting for it. `owner` may dangle by the time the
// answer comes; `token` has to be tested before it is used.
struct Device::PendingAsk {
    struct Waiting {
        const Trackable* owner;
        std::weak_ptr<char> token;
        PermissionCallbacks callbacks;
    };
    std::vector<Waiting> waiting;
};

void Device::loadPermissions() {
    if (permissionsLoaded_) return;
    // Set before reading, so a missing or broken file is not read and logged again at each query.
    permissionsLoaded_ = true;
    permissions_.clear();
    const fs::path file = fs::path(dataDir()) / permissionsFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the object test below catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        Log::warning("[Device] " + file.string() + " is not a permissions file; every permission is unasked");
        return;
    }
    for (const auto& [permission, value] : doc.items()) {
        PermissionState state;
        if (value.is_string() && stateNamed(value.get<std::string>(), state))
            permissions_[permission] = state;
        else
            Log::warning("[Device] " + file.string() + ": unknown answer for " + permission +
                         "; not asked yet");
    }
}

// Writes the whole map, so entries that loadPermissions did not recognise vanish from the file at
// the next save.
void Device::savePermissions() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [permission, state] : permissions_)
        doc[permission] = nameOf(state);
    const fs::path file = fs::path(dataDir()) / permissionsFileName;
    if (!writeWhole(file, doc.dump(2) + '\n'))
        Log::error("[Device] cannot write " + file.string() +
                   "; the permission answers last for this run only");
}

PermissionState Device::permissionState(std::string_view permission) {
    auto& s = current();
    s.loadPermissions();
    auto it = s.permissions_.find(permission);
    return it == s.permissions_.end() ? PermissionState::notAsked : it->second;
}

bool Device::isPermissionGranted(std::string_view permission) {
    return permissionState(permission) == PermissionState::allowed;
}

void Device::setPermissionPrompt(PermissionPrompt prompt) {
    current().prompt_ = std::move(prompt);
}

namespace {

// The lambda holds its own copies, because the request's arguments are gone by the time it runs.
void answerLater(const Trackable& owner, const std::function<void(const std::string&)>& callback,
                 const std::string& permission) {
    if (!callback) return;
    Engine::get().post(owner, [callback, permission] { callback(permission); });
}

} // namespace

// A permission that was denied may be asked for again; allowed and dontAsk are answered from the
// stored state without a dialog.
void Device::requestPermission(const Trackable& owner, std::string permission,
                               PermissionCallbacks callbacks) {
    auto& s = current();
    switch (permissionState(permission)) {
    case PermissionState::allowed:
        return answerLater(owner, callbacks.granted, permission);
    case PermissionState::dontAsk:
        return answerLater(owner, callbacks.deniedAndDontAskAgain, permission);
    case PermissionState::notAsked:
    case PermissionState::denied:
        break;
    }
    // This denial is not stored, so a later request can still ask once a prompt is set.
    if (!s.prompt_) {
        Log::warning("[Device] no dialog to ask for " + permission + "; denied");
        return answerLater(owner, callbacks.denied, permission);
    }
    // The first request creates an empty entry here; a filled one means the dialog is already up.
    // Two requests for one permission thus share a dialog and both get its answer.
    auto& ask = s.asks_[permission];
    const bool showing = ask != nullptr;
    if (!showing) ask = std::make_shared<PendingAsk>();
    ask->waiting.push_back({&owner, owner.lifeToken(), std::move(callbacks)});
    if (showing) return;

    // The dialog may answer in any later frame, or after this device has gone: then the answer is lost.
    std::weak_ptr<PendingAsk> weak = ask;
    // Shared by every copy of `answer`, so only the first answer counts, whichever copy gives it.
    auto answered = std::make_shared<bool>(false);
    auto answer = [weak, answered, permission](PermissionAnswer a) {
        // The engine test must come before current(), which needs a running engine's context.
        if (*answered || weak.expired() || !Engine::exists()) return;
        *answered = true;
        current().answerPermission(permission, a);
    };
    // A copy: the prompt may set another prompt while it runs.
    PermissionPrompt prompt = s.prompt_;
    // Called last, with the entry already in place, since the prompt may answer at once. That
    // erases the entry, and `ask` must not be touched afterwards.
    prompt(permission, answer);
}

void Device::answerPermission(const std::string& permission, PermissionAnswer answer) {
    auto it = asks_.find(permission);
    if (it == asks_.end()) return;
    // Taken out of the map first, so a new request starts a new dialog; the local pointer keeps
    // the waiting list alive for the loop below.
    std::shared_ptr<PendingAsk> ask = std::move(it->second);
    asks_.erase(it);

    // setDataDir may have dropped the answers while the dialog was up. Without loading them again,
    // the save would overwrite the file with this one answer alone.
    loadPermissions();
    const PermissionState state = answer == PermissionAnswer::allow  ? PermissionState::allowed
                                  : answer == PermissionAnswer::deny ? PermissionState::denied
                                                                     : PermissionState::dontAsk;
    permissions_[permission] = state;
    savePermissions();
    for (auto& w : ask->waiting) {
        // The owner is gone, so its pointer must not be followed.
        if (w.token.expired()) continue;
        const auto& callback = state == PermissionState::allowed  ? w.callbacks.granted
                               : state == PermissionState::denied ? w.callbacks.denied
                                                                  : w.callbacks.deniedAndDontAskAgain;
        answerLater(*w.owner, callback, permission);
    }
}

// ---- screen ----

void Device::setKeepScreenOn(bool on) {
    // Only stores the wish; SdlWindow reads it after each presented frame and tells SDL when it
    // changed.
    current().keepScreenOn_ = on;
}

bool Device::keepScreenOn() {
    return current().keepScreenOn_;
}

// ---- browser ----

namespace {

// An address the browser may be given: http or https (any case), a host, and no white space or control
// characters (which no valid address holds, and which an opener might split or misread).
bool openable(std::string_view address) {
    std::string_view rest;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        // Skips an address with nothing after the scheme, and keeps the index below within the
        // address.
        if (address.size() <= scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
        if (same) rest = address.substr(scheme.size());
    }
    // A slash right after the scheme means the host is missing.
    if (rest.empty() || rest.front() == '/') return false;
    for (char c : address) {
        // Without the cast, bytes of 0x80 and above could be negative and be refused as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

} // namespace

void Device::setOpener(std::string program) {
    current().opener_ = program.empty() ? defaultOpener : std::move(program);
}

// True means that the opener was started, not that a page was shown.
bool Device::openAddress(std::string_view address) {
    auto& s = current();
    s.reapOpeners();
    const std::string url(address);
    if (!openable(address)) {
        Log::warning("[Device] refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // The opener reads nothing from the game's input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = s.opener_;
    // The address is passed as one argument with no shell between, so characters such as & and ;
    // are not interpreted on the way.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno.
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        Log::error("[Device] cannot start " + program + " to open " + url + ": " +
                   std::error_code(failed, std::generic_category()).message());
        return false;
    }
    s.openers_.push_back(pid);
    return true;
}

// Openers hand the address to the browser and end; their exit status is not needed, but must be collected.
void Device::reapOpeners() {
    // WNOHANG keeps this from blocking. waitpid gives 0 for an opener still running, which stays
    // listed; its pid once ended, or -1 when there is no such child, takes it off.
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// ---- share ----

void Device::share(const std::string& subject, const std::string& text) {
    auto& s = current();
    // Kept here first, so clipboardText() has the text even when no writer is set or the writer
    // refuses it.
    s.clipboard_ = text;
    Log::info("[Device] shared \"" + subject + "\": " + text);
    if (s.clipboardWriter_ && !s.clipboardWriter_(text))
        Log::warning("[Device] the window's clipboard refused the shared text");
}

std::string Device::clipboardText() {
    return current().clipboard_;
}

void Device::setClipboardWriter(ClipboardWriter writer) {
    current().clipboardWriter_ = std::move(writer);
}

// Collects openers that have ended; one still running is not waited for.
Device::~Device() {
    reapOpeners();
}

} // namespace zeph
