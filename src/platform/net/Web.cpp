/*
 * Runs web requests side by side on libcurl's multi interface and hands their outcomes to
 * callbacks through the engine's post. A request passes the scheme and offline checks in get,
 * becomes a Transfer in the Multi's list, is driven by readInput, and ends in finish, which turns
 * libcurl's code into a WebResult and drops the Transfer. Transfers advance only while readInput
 * keeps being called. The list owns them, and each is tied to its owner's life token: once that
 * expires, the transfer goes without a callback.
 */
#include "platform/net/Web.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zeph {

namespace {

// Runs libcurl's global setup once per process, however many Web objects are made. A failure is
// logged and not tried again.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::error("[Web] libcurl failed to start");
    });
}

// Loopback addresses never go through a proxy, whatever the environment names; the environment's own
// exceptions still hold.
const std::string& noProxyList() {
    // Setting the no-proxy option makes libcurl ignore these environment variables, so their value
    // is appended here. The first non-empty one wins: with no_proxy set to "a,b" the list ends in
    // ",a,b" and NO_PROXY is not read.
    static const std::string list = [] {
        std::string l = "localhost,127.0.0.1,::1";
        for (const char* name : {"no_proxy", "NO_PROXY"})
            if (const char* v = std::getenv(name); v && *v) {
                l += ',';
                l += v;
                break;
            }
        return l;
    }();
    return list;
}

std::string lowercase(std::string text) {
    // tolower is undefined for negative values, which a byte above 127 can be in a plain char,
    // hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The scheme of an address as libcurl reads it (lowercase), or empty when it does not parse as one.
std::string schemeOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    std::string scheme;
    // No default scheme: an address without one is refused rather than guessed at.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        // libcurl allocates this string, so it is copied before curl_free, which accepts null.
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = lowercase(part);
        curl_free(part);
    }
    curl_url_cleanup(u);
    return scheme;
}

} // namespace

std::string_view webErrorName(WebError error) {
    switch (error) {
    case WebError::none:
        return "none";
    case WebError::connection:
        return "connection error";
    case WebError::offline:
        return "offline";
    case WebError::httpStatus:
        return "HTTP status error";
    case WebError::timeout:
        return "timeout";
    case WebError::tooLarge:
        return "body too large";
    case WebError::cutOff:
        return "body cut off";
    case WebError::badScheme:
        return "scheme not allowed";
    case WebError::tooManyRedirects:
        return "too many redirects";
    case WebError::failed:
        return "failed";
    }
    // Reached only by a value that is no enumerator.
    return "failed";
}

// One request in flight. libcurl holds raw pointers to this object and its errorText, so it must
// stay at one heap address for as long as the easy handle is in use.
struct Web::Transfer {
    WebRequestId id = 0;
    CURL* easy = nullptr;
    const Trackable* owner = nullptr; // read only while `token` shows it alive
    std::weak_ptr<char> token;
    std::function<void(WebResult)> done;
    std::string body;
    std::size_t cap = 0;
    bool file = false;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }

    // Returning less than it was given makes libcurl abort the transfer with a write error.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // The body never exceeds the cap, so the subtraction cannot wrap. With a cap of 10 and 8
        // bytes held, a chunk of 3 is over the 2 left: nothing is appended, and overCap tells
        // finish why the write failed.
        if (bytes > t.cap - t.body.size()) {
            t.overCap = true;
            return 0;
        }
        t.body.append(data, bytes);
        return bytes;
    }
};

struct Web::Multi {
    CURLM* handle = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    Multi() : handle(curl_multi_init()) {}
    ~Multi() {
        // Each transfer leaves the multi handle before its own handle goes: libcurl's order of cleanup.
        for (auto& t : transfers)
            if (handle && t->easy) curl_multi_remove_handle(handle, t->easy);
        transfers.clear();
        if (handle) curl_multi_cleanup(handle);
    }

    // The transfer after it.
    std::vector<std::unique_ptr<Transfer>>::iterator
    remove(std::vector<std::unique_ptr<Transfer>>::iterator it) {
        // Erasing destroys the Transfer and its easy handle, so references to it are dead
        // afterwards.
        if ((*it)->easy) curl_multi_remove_handle(handle, (*it)->easy);
        return transfers.erase(it);
    }
};

// The global setup has to come before the first libcurl handle is made.
Web::Web() {
    initialiseCurl();
    multi_ = std::make_unique<Multi>();
}

// Defined here, where Multi is a complete type that its unique_ptr can delete.
Web::~Web() = default;

Web& Web::current() {
    return Engine::get().system<Web>();
}

std::size_t Web::activeCount() const {
    return multi_->transfers.size();
}

// Callbacks are posted with their owner, not called directly from here. An empty callback posts
// nothing.
void Web::deliver(const Trackable& owner, std::function<void(WebResult)> done, WebResult result) {
    if (!done) return;
    Engine::get().post(
        owner, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

WebRequestId Web::get(const Trackable& owner, WebRequest request, std::function<void(WebResult)> done) {
    // The id is taken before any check, so a refused request returns one too, though cancel will
    // not find it.
    const WebRequestId id = ++lastId_;
    // Takes the callback by reference because it moves from done into the Transfer halfway through
    // get; later refusals must pass t->done.
    auto refuse = [&](WebError error, std::string message, std::function<void(WebResult)>& callback) {
        Log::warning("[Web] " + message);
        deliver(owner, std::move(callback), WebResult{error, 0, {}, std::move(message)});
        return id;
    };

    const std::string scheme = schemeOf(request.url);
    const bool file = scheme == "file";
    if (scheme != "http" && scheme != "https" && !(file && request.builtIn))
        return refuse(WebError::badScheme,
                      "refused the address " + request.url + ": only http and https" +
                          (file ? " (file only for built-in settings)" : ""),
                      done);
    // Being offline stops http and https, while built-in file addresses are still read.
    if (offline_ && !file) return refuse(WebError::offline, "offline: " + request.url + " not fetched", done);
    if (!multi_->handle) return refuse(WebError::failed, "libcurl is not available", done);

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->easy = curl_easy_init();
    t->owner = &owner;
    t->token = owner.lifeToken();
    t->done = std::move(done);
    // A cap of 0 admits only empty bodies: libcurl reads 0 as no limit, but the write callback
    // refuses the first byte.
    t->cap = request.maxBodyBytes;
    t->file = file;
    if (!t->easy) return refuse(WebError::failed, "libcurl is not available", t->done);

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // The scheme was checked above; libcurl enforces the same, and redirects never leave http and https.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, file ? "file" : "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // Clamped because libcurl takes -1 as unlimited redirects; here a negative count allows none.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeLimit.count()));
    // A declared length over the cap stops the transfer before any of it is read; the write callback holds
    // the cap for bodies of no declared length. No compression is asked for, so the two sizes are the same.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets readInput get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // No signals: the transfers share the process with the game, and name lookups run on libcurl's thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxyList().c_str());

    if (curl_multi_add_handle(multi_->handle, e) != CURLM_OK)
        return refuse(WebError::failed, "could not start the request for " + request.url, t->done);
    // Growing the vector moves only the unique_ptr, so the pointers given to libcurl stay good.
    multi_->transfers.push_back(std::move(t));
    return id;
}

// Drops a transfer still in the list, without calling its callback. False for an unknown id and
// for a request that has already finished, even if its result was posted a moment ago.
bool Web::cancel(WebRequestId id) {
    auto& list = multi_->transfers;
    auto it = std::find_if(list.begin(), list.end(), [id](const auto& t) { return t->id == id; });
    if (it == list.end()) return false;
    multi_->remove(it);
    return true;
}

void Web::dropOrphans() {
    auto& list = multi_->transfers;
    for (auto it = list.begin(); it != list.end();) {
        // remove returns the element after the erased one, so the iterator advances only when
        // nothing was erased.
        if ((*it)->token.expired())
            it = multi_->remove(it);
        else
            ++it;
    }
}

void Web::readInput() {
    if (!multi_->handle || multi_->transfers.empty()) return;
    // Done first, so that no work is spent on transfers whose owner has gone.
    dropOrphans();
    int running = 0;
    // Does what can be done now and returns without waiting for the network.
    curl_multi_perform(multi_->handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // finish removes the easy handle, which invalidates msg, so the result code is passed by
        // value and msg is not touched again.
        if (t) finish(*t, static_cast<int>(msg->data.result));
    }
}

// Blocks until a transfer has activity or the time is up, and returns at once when there are none.
// It moves no data itself; readInput must follow.
void Web::waitForActivity(int milliseconds) {
    if (!multi_->handle || multi_->transfers.empty()) return;
    int events = 0;
    curl_multi_poll(multi_->handle, nullptr, 0, milliseconds, &events);
}

void Web::finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    WebResult r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    char* url = nullptr;
    // The address after redirects, so the warning names the one that was last asked.
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
    const std::string address = url ? url : "";

    switch (code) {
    case CURLE_OK:
        // File transfers have no status and report 0, which passes. 204 passes as well, while 404
        // becomes an httpStatus error although libcurl itself reports success.
        if (r.status != 0 && (r.status < 200 || r.status > 299)) r.error = WebError::httpStatus;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
        r.error = WebError::connection;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        // Running out of time before the connection was made is a connection error, after it a timeout.
        r.error = connectTime > 0 ? WebError::timeout : WebError::connection;
        break;
    case CURLE_FILESIZE_EXCEEDED:
        r.error = WebError::tooLarge;
        break;
    case CURLE_WRITE_ERROR:
        r.error = t.overCap ? WebError::tooLarge : WebError::failed;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
        r.error = WebError::cutOff;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        r.error = WebError::badScheme;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        r.error = WebError::tooManyRedirects;
        break;
    default:
        r.error = WebError::failed;
        break;
    }

    // Each finished web transfer rewrites this flag, so a 404 clears it: the server was reached.
    // File reads say nothing about the connection and leave it alone.
    if (!t.file) lastConnectionFailed_ = r.error == WebError::connection;
    // The body is handed over only on success; a partial one is discarded with the Transfer.
    if (r.ok()) {
        r.body = std::move(t.body);
    } else {
        // A bad status has no libcurl error, so the number is used, giving "HTTP status error:
        // status 404". Otherwise the transfer's own error text is preferred to the general one for
        // the code.
        std::string detail = r.error == WebError::httpStatus ? "status " + std::to_string(r.status)
                             : t.errorText[0]                ? std::string(t.errorText)
                                                             : std::string(curl_easy_strerror(code));
        r.message = std::string(webErrorName(r.error)) + ": " + detail;
        Log::warning("[Web] " + address + ": " + r.message);
    }

    auto& list = multi_->transfers;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == &t; });
    // The callback and owner are taken out before remove, which destroys t.
    std::function<void(WebResult)> done = std::move(t.done);
    const Trackable* owner = t.token.expired() ? nullptr : t.owner;
    if (it != list.end()) multi_->remove(it);
    if (owner) deliver(*owner, std::move(done), std::move(r));
}

} // namespace zeph
