#pragma once
// The in-house promotion panel: one picture and one line of text per promoted game, shown in a cycle in
// which each picture comes once, in random order, before the cycle starts again. This game's own picture
// (`currentGameIndex`) is never shown: the draw steps past it, and past pictures already shown in the
// cycle, wrapping at the end of the list. With no picture to promote the panel shows nothing.
//
// Each showing plays the entrance: the panel grows in, its backdrop fades in on real time, and the close
// button grows in 2 s late.
#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace zeph {

class Image;
class Text;

class InternalAdHandler : public BehaviourOf<InternalAdHandler> {
public:
    static inline InternalAdHandler* instance = nullptr;
    // The index of the picture shown last, kept for the whole run.
    static inline int internalAdIndex = 0;

    static constexpr float growSeconds = 0.5f;
    static constexpr float closeButtonDelay = 2.0f;
    static constexpr float fadeSeconds = 1.0f;

    int currentGameIndex = -1; // this game's picture in the list; -1: none of them
    Ref<Image> internalAd;
    std::vector<std::string> internalAdSprites;  // sprite ids, one per promoted game
    std::vector<std::string> motivationsTextStr; // one line per picture, same order
    Ref<Text> motivationalText;
    std::vector<int> showIndexList; // shown in this cycle
    Ref<SceneObject> closeBtn;
    Ref<Image> bg;

    InternalAdHandler();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // The registered panel, else the first one in the scene (hidden ones too); nullptr when there is none.
    static InternalAdHandler* find(Engine& engine);

    // Picks the next picture of the cycle, shows it with its line and opens the panel.
    void ShowInternalAd();
    void CloseAd();

    // The picture on show: an index into internalAdSprites, -1 before the first or when there was none.
    int shownIndex() const { return shown_; }

private:
    int pictureCount() const { return static_cast<int>(internalAdSprites.size()); }
    bool promotes(int index) const { return index != currentGameIndex; }
    bool shownInCycle(int index) const;
    int nextIndex();

    int shown_ = -1;
};

} // namespace zeph
