#pragma once
// The services' web helpers: download a configuration document and apply it to a record, download a
// picture, and the reachability test every service uses.
//
// Every request runs under time limits and a body cap (`limits`). A document that arrives but cannot be
// used (not JSON, a wrong type, a missing section) counts as any other failure: it is logged, the record
// keeps its values and the caller hears `failed`. A connection error is told apart, since only it brings up
// the network-error prompt at start-up.
#include "platform/core/Trackable.h"
#include "platform/image/Picture.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebResult.h"
#include "services/BaseConfig.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace zeph {

class RectTransform;

// The limits every services request runs under.
struct ServiceWebLimits {
    std::chrono::milliseconds connectTimeout{5000}; // running out of it is a connection error
    std::chrono::milliseconds timeLimit{15000};     // the whole transfer
    std::size_t maxDocumentBytes = 1024u * 1024u;
    std::size_t maxPictureBytes = 8u * 1024u * 1024u;
};

class Utils {
public:
    static inline ServiceWebLimits limits;

    enum class Outcome {
        applied,         // the document was read and copied into the record
        connectionError, // the network could not be reached (refused, no route, connect timeout, offline)
        failed,          // any other failure: a status, a broken or late body, an unusable document
    };

    // Fetches `url` and, when the document is usable, copies its sections into `config`. `done` runs once
    // on the main thread, unless `owner` has gone first; `config` must outlive `owner`. A `builtIn` address
    // (one of the game's own settings) may be a file:// one. Returns at once.
    static void DownloadAndDeserializeJson(const Trackable& owner, BaseConfig& config, const std::string& url,
                                           bool builtIn, std::function<void(Outcome)> done);

    // Fetches and decodes a PNG or JPEG picture; `callback` gets it, or nullptr on any failure. An absent
    // address gives nullptr at once. "promotion:NAME" names one of the game's own promotion pictures
    // (PromotionPictures.h). Addresses from served documents are http or https only.
    static void DownloadImageAsync(const Trackable& owner, const std::string& imageUrl,
                                   std::function<void(std::shared_ptr<const Picture>)> callback);

    // A GET of `url` under `limits`, its body capped at `cap` bytes.
    static WebRequest request(const std::string& url, bool builtIn, std::size_t cap);
    // What went wrong with a request, for the log: the error's name, the status, the message.
    static std::string errorText(const WebResult& result);

    // Whether the network looks reachable; logs "network connected_____" or "network not connected_____".
    static bool InternetRechability();

    // Anchored position (0, 0), no rotation, scale (1, 1, 1).
    static void ResetRectTransform(RectTransform& rect);
};

} // namespace zeph
