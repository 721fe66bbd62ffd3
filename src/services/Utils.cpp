/*
 * Downloads configuration documents and pictures for the services and holds a few small helpers.
 * Both downloads build their request under the shared limits and return while it runs; the result
 * handler then checks the transfer, then the content, and reports through a wrapper that tolerates
 * an empty callback. A picture takes a second asynchronous step, decoding, before its callback
 * hears of it.
 */
#include "services/Utils.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/image/PictureDecoder.h"
#include "platform/net/Web.h"
#include "platform/ui/RectTransform.h"
#include "services/PromotionPictures.h"

#include <vector>

namespace zeph {

std::string Utils::errorText(const WebResult& r) {
    std::string text(webErrorName(r.error));
    // Status 0 means there is none to show, as with a file address or a failed connection.
    if (r.status != 0) text += " " + std::to_string(r.status);
    if (!r.message.empty()) text += ": " + r.message;
    return text;
}

WebRequest Utils::request(const std::string& url, bool builtIn, std::size_t cap) {
    WebRequest r;
    r.url = url;
    r.builtIn = builtIn;
    r.connectTimeout = limits.connectTimeout;
    r.timeLimit = limits.timeLimit;
    r.maxBodyBytes = cap;
    return r;
}

void Utils::DownloadAndDeserializeJson(const Trackable& owner, BaseConfig& config, const std::string& url,
                                       bool builtIn, std::function<void(Outcome)> done) {
    auto finish = [done = std::move(done)](Outcome outcome) {
        if (done) done(outcome);
    };
    // `url` and `finish` are copied because the handler runs after this call has returned;
    // `config` is held by reference and must still exist then.
    Web::current().get(
        owner, request(url, builtIn, limits.maxDocumentBytes), [&config, url, finish](WebResult r) {
            if (!r.ok()) {
                Log::error("Failed to download JSON data from " + url + ". Error: " + errorText(r));
                finish(r.connectionFailed() ? Outcome::connectionError : Outcome::failed);
                return;
            }
            std::vector<std::string> errors;
            // Parsed into a separate record first, so a document that fails leaves `config` as it
            // was. The errors gathered here are logged as one line, joined with "; ".
            std::unique_ptr<BaseConfig> parsed = parseConfig(config, r.body, errors, true);
            if (!parsed) {
                std::string why;
                for (const std::string& e : errors)
                    why += (why.empty() ? "" : "; ") + e;
                Log::error("Failed to read JSON data from " + url + ". Error: " + why);
                finish(Outcome::failed);
                return;
            }
            Log::info("json " + r.body);
            config.DeserializeFromJson(r.body, *parsed);
            Log::info("[Utils] " + std::string(config.className()) + " applied from " + url +
                      (r.status ? " (status " + std::to_string(r.status) + ")" : ""));
            finish(Outcome::applied);
        });
}

void Utils::DownloadImageAsync(const Trackable& owner, const std::string& imageUrl,
                               std::function<void(std::shared_ptr<const Picture>)> callback) {
    auto give = [callback = std::move(callback)](std::shared_ptr<const Picture> picture) {
        if (callback) callback(std::move(picture));
    };
    if (imageUrl.empty()) {
        Log::error("Download failed: no picture address, no request made");
        // Here and for an unknown promotion picture the callback runs before this method returns,
        // so callers must be ready for it at once.
        give(nullptr);
        return;
    }
    bool builtIn = false;
    std::string url = imageUrl;
    if (PromotionPictures::isPromotionAddress(imageUrl)) {
        url = PromotionPictures::fileAddress(imageUrl);
        if (url.empty()) {
            Log::error("Download failed: no promotion picture " + imageUrl);
            give(nullptr);
            return;
        }
        builtIn = true;
    }
    Web::current().get(owner, request(url, builtIn, limits.maxPictureBytes), [&owner, give](WebResult r) {
        if (!r.ok()) {
            Log::error("Download failed: " + errorText(r));
            give(nullptr);
            return;
        }
        std::vector<std::uint8_t> bytes(r.body.begin(), r.body.end());
        // The decode is tied to the same owner as the download. `give` is copied into this second
        // handler because the first one is finished by the time the picture is ready.
        Engine::get().system<PictureDecoder>().decodeLater(owner, std::move(bytes), [give](PictureResult p) {
            if (!p.ok()) {
                Log::error("Failed to convert image data to texture.");
                give(nullptr);
                return;
            }
            give(std::make_shared<const Picture>(std::move(p.picture)));
        });
    });
}

bool Utils::InternetRechability() {
    const bool reachable = Web::current().reachable();
    Log::info(reachable ? "network connected_____" : "network not connected_____");
    return reachable;
}

void Utils::ResetRectTransform(RectTransform& rect) {
    rect.setAnchoredPosition(Vec2(0.0f));
    // The identity rotation, with w first.
    rect.object().transform().setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    rect.object().transform().setLocalScale(Vec3(1.0f));
}

} // namespace zeph
