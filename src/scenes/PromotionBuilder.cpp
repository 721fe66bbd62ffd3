/*
 * Builds promotion widgets on pages and canvases that the caller supplies: framed picture buttons
 * for the main menu and the outcome page, and a panel that starts hidden. The list from
 * promotedGames feeds the panel and the pictures of the two single buttons. A tap reaches its
 * component through a bound method, through a Ref that may have gone null, or through a lookup at
 * tap time; the last lets the menu button and the panel be built in either order.
 */
#include "scenes/PromotionBuilder.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/UiLayout.h"
#include "services/GameOverAd.h"
#include "services/InternalAdHandler.h"
#include "services/MoreGamesIcon.h"
#include "services/PingPongAdsButtons.h"

namespace zeph {

namespace {

constexpr auto anchored = &UiPlace::anchored;
const glm::vec4 frameGold{1.0f, 0.78f, 0.28f, 1.0f};
const glm::vec4 cardColour{0.08f, 0.1f, 0.12f, 0.97f};
const glm::vec4 captionColour{1.0f, 0.93f, 0.75f, 1.0f};

// Callers differ only in the delay: the menu's three buttons get 2.0, 2.3 and 2.6, so that they do
// not start together, and the outcome page's button gets 1.5.
void pulse(SceneObject& button, float startAfter) {
    auto& p = button.add<PingPongAdsButtons>();
    p.x = p.y = 1.08f;
    p.time = 0.6f;
    p.startAfter = startAfter;
    p.easetype = Ease::easeInOutSine;
}

// Builds an ordinary layout button, then swaps its sprite and colour for the gold frame. The frame
// is the button itself, so the picture added with framedPicture becomes its child. The Image is
// used unchecked: l.button has to attach one.
SceneObject& frameButton(UiLayout& l, const std::string& name, SceneObject& parent, const UiPlace& place,
                         std::function<void()> onClick) {
    SceneObject& b = l.button(name, parent, place, std::move(onClick));
    Image* look = b.get<Image>();
    look->sprite = "PromotionFrame";
    look->color = frameGold;
    return b;
}

} // namespace

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. Order matters: three builders below take entry 1 for their picture, so at least two
// entries must remain.
const std::vector<PromotedGame>& promotedGames() {
    static const std::vector<PromotedGame> games = {
        {"InternalAd0", "ZEPHRALLO - the hunt you are on"},
        {"InternalAd1", "ZEPHRALLO SAFARI - big game on the savanna"},
        {"InternalAd2", "ZEPHRALLO ARCTIC - stalk the frozen north"},
        {"InternalAd3", "ZEPHRALLO 2 - the hunt goes on"},
    };
    return games;
}

// The negative size shrinks a stretched placement: with a rim of 12, the panel's 664x384 frame
// leaves 664 - 24 = 640 by 384 - 24 = 360 for the picture.
SceneObject& framedPicture(UiLayout& l, SceneObject& frame, const std::string& pictureName,
                           const std::string& sprite, float rim) {
    // Stretched over the frame, `rim` in from each edge, whatever the frame's own size.
    const UiPlace inset{Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(-2.0f * rim), Vec2(0.0f)};
    return l.image(pictureName, frame, inset, sprite).object();
}

void addMenuPromotions(UiLayout& l, SceneObject& page) {
    SceneObject& group =
        l.element("MoreGamesIcons", page, anchored({0.0f, 0.5f}, {110.0f, -20.0f}, {160.0f, 380.0f}));
    auto& icons = group.add<MoreGamesIcon>();
    l.text("MoreGamesCaption", group, anchored({0.5f, 1.0f}, {0.0f, -18.0f}, {180.0f, 36.0f}), "MORE GAMES",
           22)
        .color = captionColour;
    const char* defaults[] = {"MoreGamesIconPicture1", "MoreGamesIconPicture2"};
    for (int i = 1; i <= 2; ++i) {
        const std::string name = "MoreGamesIcon" + std::to_string(i);
        // The first icon sits at y = 95 - 0 - 20 = 75 and the second at 95 - 165 - 20 = -90; at
        // 140 high that leaves a gap of 25. The tap hands the object's name to OnButtonClick, so
        // renaming an icon changes what the component receives.
        SceneObject& icon = frameButton(
            l, name, group, anchored(Vec2(0.5f), {0.0f, 95.0f - 165.0f * (i - 1) - 20.0f}, Vec2(140.0f)),
            [ref = Ref<MoreGamesIcon>(&icons), name] {
                if (MoreGamesIcon* m = ref.get()) m->OnButtonClick(name);
            });
        Image* picture =
            framedPicture(l, icon, "MoreGamesIconImage" + std::to_string(i), defaults[i - 1], 6.0f)
                .get<Image>();
        (i == 1 ? icons.mgIconImg_1 : icons.mgIconImg_2) = picture;
        pulse(icon, 2.0f + 0.3f * static_cast<float>(i));
    }

    // The panel's handler is looked up at each tap; while none is found, the tap does nothing.
    SceneObject& button =
        frameButton(l, "InternalAdButton", page, anchored({1.0f, 0.5f}, {-110.0f, -20.0f}, {170.0f, 170.0f}),
                    [&engine = page.engine()] {
                        if (InternalAdHandler* h = InternalAdHandler::find(engine)) h->ShowInternalAd();
                    });
    framedPicture(l, button, "InternalAdButtonImage", promotedGames()[1].sprite, 6.0f);
    Image& badge = l.image("InternalAdBadge", button, anchored({0.5f, 0.0f}, {0.0f, 22.0f}, {170.0f, 40.0f}),
                           "MenuBanner");
    badge.color = {0.7f, 0.12f, 0.1f, 1.0f};
    l.text("InternalAdButtonLabel", badge.object(), UiPlace::fill(), "NEW GAMES", 22);
    pulse(button, 2.0f);
}

InternalAdHandler& addInternalAdPanel(UiLayout& l, SceneObject& canvas) {
    SceneObject& panel = l.element("InternalAdPanel", canvas, UiPlace::fill());
    auto& handler = panel.add<InternalAdHandler>();
    SceneObject& bg = l.panel("InternalAdBg", panel, UiPlace::fill(), true, "Cover", true);
    bg.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.75f};
    handler.bg = bg.get<Image>();

    SceneObject& card = l.panel("InternalAdCard", panel, anchored(Vec2(0.5f), Vec2(0.0f), {760.0f, 560.0f}),
                                true, "Panel", true);
    card.get<Image>()->color = cardColour;
    l.text("InternalAdTitle", card, anchored({0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 50.0f}),
           "MORE HUNTS FROM OUR STUDIO", 32)
        .color = frameGold;
    SceneObject& frame =
        l.panel("InternalAdFrame", card, anchored(Vec2(0.5f), {0.0f, 15.0f}, {664.0f, 384.0f}), true,
                "PromotionFrame");
    frame.get<Image>()->color = frameGold;
    handler.internalAd =
        framedPicture(l, frame, "InternalAdImage", promotedGames()[1].sprite, 12.0f).get<Image>();
    Text& line =
        l.text("MotivationalText", card, anchored({0.5f, 0.0f}, {0.0f, 48.0f}, {720.0f, 50.0f}), "", 28);
    line.color = captionColour;
    handler.motivationalText = &line;
    // Sprites and lines are appended in step, so one index picks a matching pair. Adding to just
    // one list would shift the texts against the pictures.
    for (const PromotedGame& g : promotedGames()) {
        handler.internalAdSprites.push_back(g.sprite);
        handler.motivationsTextStr.push_back(g.line);
    }
    handler.currentGameIndex = 0;

    SceneObject& close =
        l.button("InternalAdClose", card, anchored({1.0f, 1.0f}, {-10.0f, -10.0f}, Vec2(76.0f)),
                 UiLayout::call(handler, &InternalAdHandler::CloseAd), "X");
    close.get<Image>()->sprite = "MenuAdClose";
    handler.closeBtn = &close;
    panel.setActive(false);
    return handler;
}

SceneObject& addGameOverAd(UiLayout& l, SceneObject& page, Vec2 at) {
    SceneObject& holder = l.element("GameOverAd", page, anchored({1.0f, 1.0f}, at, {200.0f, 150.0f}));
    auto& ad = holder.add<GameOverAd>();
    SceneObject& button = frameButton(l, "GameOverAdButton", holder, UiPlace::fill(),
                                      UiLayout::call(ad, &GameOverAd::GameOverAdLink));
    framedPicture(l, button, "GameOverAdImage", promotedGames()[1].sprite, 6.0f);
    Image& badge = l.image("GameOverAdBadge", button, anchored({0.5f, 0.0f}, {0.0f, 20.0f}, {200.0f, 38.0f}),
                           "MenuBanner");
    badge.color = {0.7f, 0.12f, 0.1f, 1.0f};
    // This label is fixed text while the picture above comes from entry 1 of promotedGames, so the
    // two have to be changed together.
    l.text("GameOverAdLabel", badge.object(), UiPlace::fill(), "PLAY SAFARI", 22);
    pulse(button, 1.5f);
    return button;
}

} // namespace zeph
