/*
 * Builds the start-up object and the canvas of prompts, both kept across scene loads.
 * buildServices loads the configuration records first, because the rating, sharing and exit
 * prompts fetch theirs from the registry while they are being built. Each prompt is a full-screen
 * cover with a card, wired to its component and then switched off. The privacy, network and
 * version prompts are handed to GameInit, the permission dialog keeps its own panel, and
 * connectPrompts later gives the remaining four to the ad manager by name.
 */
#include "scenes/ServicesScene.h"

#include "menu/GameInit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/LevelData.h"
#include "scenes/UiLayout.h"
#include "services/AdManager.h"
#include "services/AdManagerConfig.h"
#include "services/ExitPage.h"
#include "services/LiveVersionControllerPopup.h"
#include "services/MenuAdUrlConfig.h"
#include "services/NetworkErrorPopup.h"
#include "services/OfflineExitPopup.h"
#include "services/PermissionDialog.h"
#include "services/PrivacyPolicy.h"
#include "services/RatePopUp.h"
#include "services/ServiceSettings.h"
#include "services/SharePopUp.h"

namespace zeph {

namespace {

const glm::vec4 buttonColour{0.85f, 0.55f, 0.15f, 1.0f};
const glm::vec4 quietColour{0.3f, 0.35f, 0.4f, 1.0f};
// Also far below the 20000 of the ad manager's canvas, so the countdown and the menu ad show over
// these prompts.
constexpr int promptOrder = 100; // over every scene's own canvas

using P = UiPlace;

// Adds the prompts' shared look to UiLayout. It is needed only while building: the callbacks made
// below capture components, not the layout, so it may go out of scope afterwards.
class PromptLayout : public UiLayout {
public:
    using UiLayout::UiLayout;

    // A dimmed full-screen cover that takes every tap, with a centred card of `size`.
    SceneObject& cover(const std::string& name, SceneObject& canvas, Vec2 size, SceneObject** card) {
        // The card is made a child of this cover, so switching the cover off hides the whole
        // prompt, and the returned object is the one to show or hide.
        SceneObject& c = panel(name, canvas, P::fill(), true, "Cover", true);
        c.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.7f};
        // The card's object name depends on the cover's: "RatePopup" gets "RatePanel",
        // "SharePopup" gets "SharePanel", and another name such as "ExitPage" gets "Card".
        // Renaming one of those two covers therefore changes its card's path too.
        SceneObject& k = panel(name == "RatePopup"    ? "RatePanel"
                               : name == "SharePopup" ? "SharePanel"
                                                      : "Card",
                               c, P::anchored(Vec2(0.5f), Vec2(0.0f), size), true);
        k.get<Image>()->color = {0.1f, 0.12f, 0.15f, 0.98f};
        *card = &k;
        return c;
    }
    // The caption is a child named after the button, so "RetryButton" holds "RetryButtonLabel".
    // Callers that leave out onClick store the returned Button in a component's field, since
    // nothing is bound to the click here. `at` is an offset from the parent's centre.
    Button& labelled(const std::string& name, SceneObject& parent, Vec2 at, Vec2 size,
                     const std::string& label, const glm::vec4& colour = buttonColour,
                     std::function<void()> onClick = {}) {
        SceneObject& b = button(name, parent, P::anchored(Vec2(0.5f), at, size), std::move(onClick));
        Image* look = b.get<Image>();
        look->sprite = "MenuButton";
        look->color = colour;
        text(name + "Label", b, P::fill(), label, 30);
        return *b.get<Button>();
    }
    Text& line(const std::string& name, SceneObject& parent, Vec2 at, Vec2 size, const std::string& content,
               int fontSize = 30) {
        return text(name, parent, P::anchored(Vec2(0.5f), at, size), content, fontSize);
    }
};

template <class T> std::function<void()> call(T& target, void (T::*method)()) {
    return UiLayout::call(target, method);
}

// The component sits on the cover itself, so it goes inactive together with the popup. GameInit
// receives the cover object here, whereas the network and version prompts hand it their component.
void privacy(PromptLayout& l, SceneObject& canvas, GameInit& init) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("PrivacyPopup", canvas, {900.0f, 460.0f}, &card);
    auto& p = cover.add<PrivacyPolicy>();
    p.gameInit = &init;
    l.line("PrivacyTitle", *card, {0.0f, 170.0f}, {800.0f, 60.0f}, "Your privacy", 44);
    l.line("PrivacyText", *card, {0.0f, 60.0f}, {820.0f, 120.0f},
           "We use your device's data to show ads and keep the game running. Read our privacy policy and "
           "terms of use, then accept to play.",
           26);
    p.privacyButton = &l.labelled("PrivacyPolicyButton", *card, {-200.0f, -70.0f}, {340.0f, 70.0f},
                                  "PRIVACY POLICY", quietColour);
    p.termsOfServiceButton = &l.labelled("TermsOfUseButton", *card, {200.0f, -70.0f}, {340.0f, 70.0f},
                                         "TERMS OF USE", quietColour);
    p.acceptButton = &l.labelled("AcceptButton", *card, {0.0f, -170.0f}, {360.0f, 80.0f}, "ACCEPT");
    init.privacyPopup = &cover;
    cover.setActive(false);
}

// A card with a title, a line of text and two buttons side by side, the first the main one.
struct TwoButtonCard {
    SceneObject* cover = nullptr;
    Text* text = nullptr;
    Button* first = nullptr;
    Button* second = nullptr;
};

// Each pair holds a button's object name and then its caption, as in "RetryButton" and "RETRY".
// The cover is returned still active: the caller adds its component, stores the pointers and then
// switches it off. The buttons are 280 wide at x = -160 and 160, which leaves a gap of 40 between
// them.
TwoButtonCard twoButtonCard(PromptLayout& l, SceneObject& canvas, const std::string& name,
                            const std::string& title, const std::string& textName, const std::string& text,
                            std::pair<const char*, const char*> first,
                            std::pair<const char*, const char*> second) {
    SceneObject* card = nullptr;
    TwoButtonCard c;
    c.cover = &l.cover(name, canvas, {760.0f, 360.0f}, &card);
    l.line(name + "Title", *card, {0.0f, 120.0f}, {700.0f, 60.0f}, title, 44);
    c.text = &l.line(textName, *card, {0.0f, 30.0f}, {700.0f, 80.0f}, text, 28);
    c.first = &l.labelled(first.first, *card, {-160.0f, -110.0f}, {280.0f, 80.0f}, first.second);
    c.second =
        &l.labelled(second.first, *card, {160.0f, -110.0f}, {280.0f, 80.0f}, second.second, quietColour);
    return c;
}

void networkError(PromptLayout& l, SceneObject& canvas, GameInit& init) {
    TwoButtonCard c = twoButtonCard(l, canvas, "NetworkErrorPopup", "No connection", "NetworkErrorText",
                                    "Check your internet connection and try again.", {"RetryButton", "RETRY"},
                                    {"ExitButton", "EXIT"});
    auto& p = c.cover->add<NetworkErrorPopup>();
    p.gameInit = &init;
    p.retryButton = c.first;
    p.exitButton = c.second;
    init.networkErrorPopup = &p;
    c.cover->setActive(false);
}

// The description is created empty and handed over as descriptionText, unlike the network prompt,
// whose text is fixed at build time.
void liveVersion(PromptLayout& l, SceneObject& canvas, GameInit& init) {
    TwoButtonCard c = twoButtonCard(l, canvas, "LiveVersionPopup", "Update available", "DescriptionText", "",
                                    {"UpdateButton", "UPDATE"}, {"CancelButton", "LATER"});
    auto& p = c.cover->add<LiveVersionControllerPopup>();
    p.descriptionText = c.text;
    p.updateButton = c.first;
    p.cancelButton = c.second;
    init.liveVersionPopup = &p;
    c.cover->setActive(false);
}

void permission(PromptLayout& l, SceneObject& canvas, SceneObject& services) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("PermissionDialog", canvas, {820.0f, 340.0f}, &card);
    // This component lives on `services`, not on its cover as the other prompts' components do.
    // Switching the cover off therefore leaves the component's own object active, and it reaches
    // the dialog through `panel`.
    auto& d = services.add<PermissionDialog>();
    d.panel = &cover;
    d.questionText = &l.line("QuestionText", *card, {0.0f, 80.0f}, {760.0f, 100.0f}, "", 30);
    d.allowButton = &l.labelled("AllowButton", *card, {-250.0f, -90.0f}, {220.0f, 80.0f}, "ALLOW");
    d.denyButton = &l.labelled("DenyButton", *card, {0.0f, -90.0f}, {220.0f, 80.0f}, "DENY", quietColour);
    d.dontAskButton =
        &l.labelled("DontAskButton", *card, {250.0f, -90.0f}, {220.0f, 80.0f}, "DON'T ASK", quietColour);
    cover.setActive(false);
}

void rate(PromptLayout& l, SceneObject& canvas, const GameInit& init) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("RatePopup", canvas, {820.0f, 420.0f}, &card);
    auto& p = cover.add<RatePopUp>();
    p.Bg = &cover;
    p.popup = card;
    // Fetched once, at build time, so the records must already be loaded; buildServices sees to
    // that before it calls this function.
    p.config = const_cast<GameInit&>(init).registry().GetConfig<AdManagerConfig>();
    // The manager is looked up when the callback runs, not captured, because buildServices does
    // not create one. While there is no instance, the call does nothing.
    p.rateApp = [] {
        if (AdManager* m = AdManager::instance) m->RateApp();
    };
    p.rateDescription = &l.line("RateDescriptionText", *card, {0.0f, 130.0f}, {760.0f, 80.0f}, "", 30);
    // Stars are numbered from 1 and spread around the card's centre: star 1 lands at x = (1 - 3) *
    // 110 = -220, star 3 at 0 and star 5 at 220. StarClicked gets that one-based number, while the
    // fill of star 1 is stored at stars[0].
    for (int i = 1; i <= 5; ++i) {
        SceneObject& star = l.button("Star" + std::to_string(i), *card,
                                     P::anchored(Vec2(0.5f), {(i - 3) * 110.0f, 20.0f}, Vec2(90.0f)),
                                     [ref = Ref<RatePopUp>(&p), i] {
                                         if (RatePopUp* r = ref.get()) r->StarClicked(i);
                                     });
        star.get<Image>()->sprite = "StarSlot";
        star.get<Image>()->color = {0.35f, 0.35f, 0.35f, 1.0f};
        // The bright fill is a child of the grey slot, and only the fill goes into `stars`. Hiding
        // a fill thus leaves its slot visible and open to taps.
        Image& fill = l.image("StarFill", star, P::fill(), "SpinnerDot");
        fill.color = {1.0f, 0.8f, 0.2f, 1.0f};
        p.stars.push_back(&fill.object());
    }
    p.rateBtn = &l.labelled("RateButton", *card, {0.0f, -110.0f}, {300.0f, 80.0f}, "RATE", buttonColour,
                            call(p, &RatePopUp::RateYes))
                     .object();
    // Has exactly the place and size of RateButton, so the two would cover each other if shown
    // together; the component holds both objects. It shares RateClose with the X button.
    p.tapToContinueBtn = &l.labelled("TapToContinueButton", *card, {0.0f, -110.0f}, {300.0f, 80.0f},
                                     "CONTINUE", quietColour, call(p, &RatePopUp::RateClose))
                              .object();
    l.labelled("RateCloseButton", *card, {360.0f, 170.0f}, {70.0f, 70.0f}, "X", quietColour,
               call(p, &RatePopUp::RateClose));
    cover.setActive(false);
}

// Follows the rating prompt's wiring: cover and card go to Bg and popup, the record comes from the
// registry, and the share callback looks the manager up when it runs and does nothing without one.
void share(PromptLayout& l, SceneObject& canvas, GameInit& init) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("SharePopup", canvas, {760.0f, 340.0f}, &card);
    auto& p = cover.add<SharePopUp>();
    p.Bg = &cover;
    p.popup = card;
    p.config = init.registry().GetConfig<AdManagerConfig>();
    p.share = [] {
        if (AdManager* m = AdManager::instance) m->Share();
    };
    p.shareDescription = &l.line("ShareDescriptionText", *card, {0.0f, 70.0f}, {700.0f, 80.0f}, "", 30);
    l.labelled("ShareButton", *card, {0.0f, -80.0f}, {300.0f, 80.0f}, "SHARE", buttonColour,
               call(p, &SharePopUp::ShareYes));
    l.labelled("ShareCloseButton", *card, {330.0f, 130.0f}, {70.0f, 70.0f}, "X", quietColour,
               call(p, &SharePopUp::ShareClose));
    cover.setActive(false);
}

void exitPage(PromptLayout& l, SceneObject& canvas, GameInit& init) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("ExitPage", canvas, {900.0f, 600.0f}, &card);
    auto& p = cover.add<ExitPage>();
    p.admanagerConfig = init.registry().GetConfig<AdManagerConfig>();
    p.menuAdUrlConfig = init.registry().GetConfig<MenuAdUrlConfig>();
    // One object serves twice: its Image is the picture the page can change and its Button is the
    // link. No action is given here, so the page's component gets both pointers.
    SceneObject& picture =
        l.button("ExitAdImage", *card, P::anchored(Vec2(0.5f), {0.0f, 80.0f}, {640.0f, 360.0f}), {});
    picture.get<Image>()->sprite = "PromotionPicture";
    p.ExitAdImage = picture.get<Image>();
    p.exitGameLink = picture.get<Button>();
    l.line("ExitQuestion", *card, {0.0f, -150.0f}, {800.0f, 50.0f}, "Do you want to quit the hunt?", 30);
    p.yesButton =
        &l.labelled("ExitYesButton", *card, {-260.0f, -235.0f}, {220.0f, 76.0f}, "YES", quietColour);
    p.moreGamesButton =
        &l.labelled("ExitMoreGamesButton", *card, {0.0f, -235.0f}, {260.0f, 76.0f}, "MORE GAMES");
    p.noButton = &l.labelled("ExitNoButton", *card, {260.0f, -235.0f}, {220.0f, 76.0f}, "NO");
    cover.setActive(false);
}

// Takes no GameInit because this prompt reads no record; its text starts empty and the component
// holds the field.
void offlineExit(PromptLayout& l, SceneObject& canvas) {
    SceneObject* card = nullptr;
    SceneObject& cover = l.cover("OfflineExitPopup", canvas, {700.0f, 300.0f}, &card);
    auto& p = cover.add<OfflineExitPopup>();
    p.descriptionText = &l.line("OfflineExitText", *card, {0.0f, 60.0f}, {640.0f, 80.0f}, "", 30);
    p.yesButton =
        &l.labelled("OfflineExitYesButton", *card, {-150.0f, -80.0f}, {240.0f, 76.0f}, "YES", quietColour);
    p.noButton = &l.labelled("OfflineExitNoButton", *card, {150.0f, -80.0f}, {240.0f, 76.0f}, "NO");
    cover.setActive(false);
}

} // namespace

// The order is fixed: paths first, then the records, then the prompts that fetch them.
// `loadingPage` is kept as a pointer. Call this before connectPrompts, which looks up the canvas
// made here.
GameInit& buildServices(Engine& e, const GameCatalog& catalog, SceneObject& loadingPage) {
    SceneObject& services = e.createObject("Services");
    e.keepAcrossLoads(services);
    auto& init = services.add<GameInit>();
    init.configsFolder = ServiceSettings::configsFolder(catalog.assetsDir);
    init.adsDataPath = ServiceSettings::ads(catalog.assetsDir);
    init.menuAdDataPath = ServiceSettings::menuAd(catalog.assetsDir);
    init.loadingPage = &loadingPage;
    // The built-in records are read now, so that the prompts built below hold the registry's instances.
    init.registry().LoadAllConfigs(init.configsFolder);
    // Must stay after the load, which takes its folder from this field.
    init.configsFolder.clear();

    // A root object of its own, not a child of `services`, so it needs its own keepAcrossLoads
    // call. connectPrompts searches for it under this exact name.
    SceneObject& canvasObject = e.createObject("ServicesCanvas");
    e.keepAcrossLoads(canvasObject);
    canvasObject.add<Canvas>().sortOrder = promptOrder;
    PromptLayout l(e);
    privacy(l, canvasObject, init);
    networkError(l, canvasObject, init);
    liveVersion(l, canvasObject, init);
    rate(l, canvasObject, init);
    share(l, canvasObject, init);
    exitPage(l, canvasObject, init);
    offlineExit(l, canvasObject);
    permission(l, canvasObject, services);
    return init;
}

// Finds each prompt by its path under ServicesCanvas, for example "ServicesCanvas/RatePopup". The
// names have to match those passed to cover() above, so rename them in both places. The manager
// gets Refs to the cover objects, not to their components.
void connectPrompts(Engine& e, AdManager& manager) {
    auto prompt = [&e](const char* name) {
        return Ref<SceneObject>(e.find(std::string("ServicesCanvas/") + name));
    };
    manager.ratePopup = prompt("RatePopup");
    manager.sharePopup = prompt("SharePopup");
    manager.exitPopUp = prompt("ExitPage");
    manager.offlineExitPopup = prompt("OfflineExitPopup");
}

} // namespace zeph
