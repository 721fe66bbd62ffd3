#pragma once
// The level selection page: one button per level (element i is level i + 1), in pages of ten laid 1300
// units apart on the `content` strip. Showing the page marks the open levels (n <= "currentlevel"), shows
// the balance and scrolls the strip to the page of the newest open level, kept to the pages the strip has.
// A click on an open level covers the page with the loading panel and, 4 s later, loads the scene of the
// button's theme; a locked level is refused with a toast.
//
// While a level load is pending every further click is ignored: a second click would load twice, and a
// locked click in between would change the level number that then plays.
#include "platform/core/Engine.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace zeph {

class Image;
class Text;

class LevelSelection : public BehaviourOf<LevelSelection> {
public:
    static constexpr int levelsPerPage = 10;
    static constexpr float pageWidth = 1300.0f; // canvas units between pages of the strip
    static constexpr float loadDelay = 4.0f;    // seconds from the click to the scene load

    // Number (1-based) of the level last clicked; 0 before any click. The level scene reads it.
    static inline int levelNumber = 0;
    // The page of the running menu scene; cleared when it goes.
    static inline LevelSelection* instance = nullptr;

    std::vector<Ref<Image>> levels; // one button image per level, in level order
    Ref<Text> totalCoinText;
    Ref<SceneObject> loadingPage;
    Ref<SceneObject> content;
    std::string unlockImg = "LevelOpen"; // sprite of an open level's button
    std::string lockImg = "LevelLocked"; // sprite the buttons carry while locked (the scene sets it)
    Ref<SceneObject> cachedLevelButton;  // the pressed button, until the level loads
    Ref<SceneObject> previousPageBtn, nextPageBtn; // the page arrows, shown where there is a page to turn to
    glm::vec4 unlockColor{0.2f, 0.45f, 0.75f, 1.0f}; // tint of an open level's button

    LevelSelection();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // A level button's handler, with its level number (1-based).
    void SelectLevel(int currentLevel);
    // Loads the pressed button's theme scene (the delayed call of SelectLevel).
    void LoadLevel();
    void UpdateCoinText();
    // Turn the strip a page on or back (the page's arrow buttons).
    void NextPage();
    void PreviousPage();

    // The strip's page (0-based) the player's progress scrolls to with `buttons` level buttons.
    static int pageFor(int currentlevel, int buttons);
    // The page the strip shows now.
    int shownPage() const;

private:
    void scrollTo(int page);
    void showArrows();
    int lastPage() const;
    int targetPage_ = 0;
};

} // namespace zeph
