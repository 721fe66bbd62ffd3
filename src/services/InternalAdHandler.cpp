/*
 * Picks the next promotion picture and plays the panel's entrance. ShowInternalAd asks nextIndex
 * for a picture, fills in image and text, records the index in the cycle list and then activates
 * the object, which leads to onEnable and its tweens. The last index is static and so shared
 * between panels, while the cycle list belongs to one panel.
 */
#include "services/InternalAdHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace zeph {

InternalAdHandler::InternalAdHandler() {
    bind("ShowInternalAd", &InternalAdHandler::ShowInternalAd);
    bind("CloseAd", &InternalAdHandler::CloseAd);
}

void InternalAdHandler::awake() {
    instance = this;
}

void InternalAdHandler::onDestroy() {
    // Another panel may have registered since; clearing without this test would drop that one.
    if (instance == this) instance = nullptr;
}

void InternalAdHandler::references(RefList& refs) {
    refs.remap(internalAd, motivationalText, closeBtn, bg);
}

InternalAdHandler* InternalAdHandler::find(Engine& engine) {
    if (instance) return instance;
    return engine.findFirst<InternalAdHandler>(true);
}

void InternalAdHandler::onEnable() {
    if (bg) bg->setAlpha(0.0f);
    const float z = object().transform().localScale().z;
    // Starting from the current z means that only width and height grow from nothing.
    Tween::scaleFrom(object(), Vec3(0.0f, 0.0f, z), growSeconds).ease(Ease::easeOutBack);
    if (closeBtn)
        Tween::scaleFrom(*closeBtn, Vec3(0.0f, 0.0f, closeBtn->transform().localScale().z), growSeconds)
            .ease(Ease::easeOutBack)
            .delay(closeButtonDelay);
    if (bg) bg->crossFadeAlpha(1.0f, fadeSeconds, true);
}

void InternalAdHandler::onDisable() {
    // Closed during the entrance: the next showing grows from full size again, not from where it stopped.
    Tween::cancel(object());
    object().transform().setLocalScale(Vec3(1.0f));
    if (SceneObject* close = closeBtn.get()) {
        Tween::cancel(*close);
        close->transform().setLocalScale(Vec3(1.0f));
    }
}

bool InternalAdHandler::shownInCycle(int index) const {
    return std::find(showIndexList.begin(), showIndexList.end(), index) != showIndexList.end();
}

int InternalAdHandler::nextIndex() {
    const int count = pictureCount();
    Log::info("Show index List count is : " + std::to_string(showIndexList.size()));
    Log::info("__internaladsprite length : " + std::to_string(count));
    const bool ownPictureListed = currentGameIndex >= 0 && currentGameIndex < count;
    // With 4 pictures and currentGameIndex 3, 3 are promoted; with -1 or an index past the end,
    // all 4 are.
    const int promoted = count - (ownPictureListed ? 1 : 0);
    if (promoted <= 0) {
        Log::info("[InternalAd] no other game to promote");
        return -1;
    }
    // A cycle is over once every other game has had its turn; this game's picture never takes one.
    if (static_cast<int>(showIndexList.size()) >= promoted) {
        Log::info("clear list ");
        showIndexList.clear();
    }
    int index = internalAdIndex;
    if (index < 0 || index >= count) index = 0; // left by a panel with more pictures
    // The list is shorter than the promoted count here, so at least one promoted picture is still
    // unshown and both loops can end.
    while (shownInCycle(index)) {
        index = Random::range(0, count);
        internalAdIndex = index;
    }
    Log::error("Index : " + std::to_string(index));
    if (!promotes(index)) {
        // On to the following picture that is another game's and not yet shown, round past the end.
        do {
            // Example: 4 pictures, own index 3, picture 0 already shown. A draw of 3 is this
            // game's own, so the step wraps to 0, which was shown, and goes on to 1, which is
            // taken.
            index = (index + 1) % count;
        } while (!promotes(index) || shownInCycle(index));
        Log::info("Index adfter same game match: " + std::to_string(index));
    }
    internalAdIndex = index;
    return index;
}

void InternalAdHandler::ShowInternalAd() {
    const int index = nextIndex();
    if (index < 0) return;
    shown_ = index;
    if (internalAd) internalAd->sprite = internalAdSprites[static_cast<std::size_t>(index)];
    // Fewer lines than pictures is allowed: a picture without a line clears the text, so the
    // previous game's line does not stay.
    if (motivationalText)
        motivationalText->text = static_cast<std::size_t>(index) < motivationsTextStr.size()
                                     ? motivationsTextStr[static_cast<std::size_t>(index)]
                                     : std::string();
    // Recorded only once a picture was found, so a call with nothing to promote leaves the list as
    // it was.
    showIndexList.push_back(index);
    object().setActive(true);
}

void InternalAdHandler::CloseAd() {
    object().setActive(false);
}

} // namespace zeph
