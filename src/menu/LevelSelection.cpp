/*
 * Marks the open levels on their buttons, moves the strip between pages and turns a click into a
 * delayed scene load. onEnable repaints the buttons from the player's progress and picks a page
 * through pageFor; it and the arrow handlers share scrollTo, which keeps targetPage_ in range.
 * SelectLevel stores the level number and the pressed button, and LoadLevel later reads the theme
 * from that button, so SelectLevel has to run first.
 */
#include "menu/LevelSelection.h"

#include "menu/CoinLabel.h"
#include "menu/MenuSound.h"
#include "menu/SelectLevelType.h"
#include "menu/ToastManager.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"

#include <algorithm>
#include <cmath>

namespace zeph {

LevelSelection::LevelSelection() {
    bind("LoadLevel", &LevelSelection::LoadLevel);
    bind("UpdateCoinText", &LevelSelection::UpdateCoinText);
    bind("NextPage", &LevelSelection::NextPage);
    bind("PreviousPage", &LevelSelection::PreviousPage);
}

void LevelSelection::awake() {
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
}

void LevelSelection::start() {
    instance = this;
}

void LevelSelection::onDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelSelection::references(RefList& refs) {
    refs.remap(levels, totalCoinText, loadingPage, content, cachedLevelButton, previousPageBtn, nextPageBtn);
}

// Level 20 gives page 1 and level 21 gives page 2. With 15 buttons the last page is (15 - 1) / 10
// = 1, so progress of 25 is lowered from page 2 to page 1.
int LevelSelection::pageFor(int currentlevel, int buttons) {
    int page = 0;
    if (currentlevel >= 21)
        page = 2;
    else if (currentlevel >= 11)
        page = 1;
    // A strip with fewer levels has fewer pages: the last one it has holds the newest open level.
    const int last = buttons > 0 ? (buttons - 1) / levelsPerPage : 0;
    return std::min(page, last);
}

int LevelSelection::lastPage() const {
    // The empty test has to come first: size() is unsigned, so 0 - 1 would wrap to a huge value.
    // Twenty buttons give 19 / 10 = 1, which is two pages.
    return levels.empty() ? 0 : static_cast<int>(levels.size() - 1) / levelsPerPage;
}

int LevelSelection::shownPage() const {
    return targetPage_;
}

void LevelSelection::onEnable() {
    Log::info("LevelNo__" + std::to_string(levelNumber));
    if (!instance) instance = this;
    const int open = GameEnum::currentLevel;
    // Progress can run past the number of buttons, so both bounds are tested. Buttons of locked
    // levels are not touched and keep the look the scene gave them.
    for (int i = 0; i < open && i < static_cast<int>(levels.size()); ++i) {
        Image* button = levels[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        SceneObject& b = button->object();
        if (SceneObject* badge = b.child(0)) badge->setActive(true);
        // The lock mark the scene may put under the badge goes with it.
        for (SceneObject* c : b.children())
            if (c->name == "Lock") c->setActive(false);
        button->sprite = unlockImg;
        button->color = unlockColor;
    }
    UpdateCoinText();
    const int page = pageFor(open, static_cast<int>(levels.size()));
    // Progress up to the first page's last level leaves the strip where the scene placed it.
    if (page > 0)
        scrollTo(page);
    else
        showArrows();
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::levelSelection, GameEnum::currentLevel.get());
}

void LevelSelection::scrollTo(int page) {
    // Because of the clamp, NextPage and PreviousPage can ask for a page past either end and
    // simply stay on the one they have.
    targetPage_ = std::clamp(page, 0, lastPage());
    showArrows();
    SceneObject* strip = content.get();
    if (!strip) return;
    // A slide still running is cancelled, so quick turns do not leave two tweens pulling at the
    // strip. The goal is an absolute x, -1300 * 2 = -2600 for page 2, so a turn made in mid-slide
    // still ends exactly on a page.
    Tween::cancel(*strip);
    Vec3 to = strip->transform().localPosition();
    to.x = -pageWidth * static_cast<float>(targetPage_);
    Tween::move(*strip, to, 0.5f, Space::self).ease(Ease::linear);
}

void LevelSelection::showArrows() {
    if (SceneObject* b = previousPageBtn.get()) b->setActive(targetPage_ > 0);
    if (SceneObject* b = nextPageBtn.get()) b->setActive(targetPage_ < lastPage());
}

void LevelSelection::NextPage() {
    playButtonSound();
    scrollTo(targetPage_ + 1);
}

void LevelSelection::PreviousPage() {
    playButtonSound();
    scrollTo(targetPage_ - 1);
}

void LevelSelection::SelectLevel(int currentLevel) {
    if (hasPendingCall("LoadLevel")) {
        Log::info("levelNumber:: a level is already loading, " + std::to_string(currentLevel) + " ignored");
        return;
    }
    playButtonSound();
    levelNumber = currentLevel;
    Log::info("levelNumber::" + std::to_string(levelNumber));
    // A locked level leaves before a button is cached or a load scheduled, so the next click is
    // still accepted.
    if (currentLevel > GameEnum::currentLevel.get()) {
        ToastManager::show("Level Locked.");
        return;
    }
    // The button is remembered now because the selection can change during the delay. LoadLevel
    // looks for SelectLevelType on this very object.
    cachedLevelButton.reset(EventSystem::get().currentSelected());
    callLater("LoadLevel", loadDelay);
    if (SceneObject* cover = loadingPage.get()) cover->setActive(true);
    Log::info("currentlevel::" + std::to_string(currentLevel));
}

void LevelSelection::LoadLevel() {
    SceneObject* button = cachedLevelButton.get();
    if (!button) {
        Log::error("LoadLevel failed: cachedLevelButton is null");
        return;
    }
    auto* type = button->get<SelectLevelType>();
    if (!type) {
        Log::error("LoadLevel failed: SelectLevelType missing on button");
        return;
    }
    // The gun carried into the level is always one the player owns.
    UpgradeGuns::gunIndex = UpgradeGuns::playableGun(UpgradeGuns::gunIndex);
    // The theme alone picks the scene; the level to play travels in the static levelNumber, which
    // outlives this page.
    object().engine().loadScene(SelectLevelType::sceneOf(type->theme));
}

void LevelSelection::UpdateCoinText() {
    showCoins(totalCoinText);
}

} // namespace zeph
