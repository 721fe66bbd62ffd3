/*
 * Builds the loading scene and the menu scene in code: cameras, scenery, the gun display and the
 * UI pages. Small builders create objects through the engine or MenuLayout and store references to
 * them in the components that drive them, such as PageHandler, UpgradeGuns and LevelSelection. The
 * catalog supplies the guns and levels. Creation order matters on the canvas, because later
 * children lie over earlier ones. The pages are built hidden, and the page handler is woken after
 * the last of them is wired.
 */
#include "scenes/MenuScene.h"

#include "menu/AudioClipManager.h"
#include "menu/Checkslidervalue.h"
#include "menu/DailyLoginRewardsPopup.h"
#include "menu/DayItem.h"
#include "menu/GameInit.h"
#include "menu/LevelSelection.h"
#include "menu/LoadingPageA.h"
#include "menu/Menu.h"
#include "menu/MenuCamera.h"
#include "menu/PageHandler.h"
#include "menu/SelectLevelType.h"
#include "menu/SettingsHCT.h"
#include "menu/ToastManager.h"
#include "menu/ToastMessageItem.h"
#include "menu/UpgradeGuns.h"
#include "menu/motion/ButtonClickEffect.h"
#include "menu/motion/Canvashandler.h"
#include "menu/motion/CrossFadeLogo.h"
#include "menu/motion/MoveMe.h"
#include "menu/motion/PingPong.h"
#include "menu/motion/RandomButtonsTween.h"
#include "menu/motion/ScaleMe.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/LevelData.h"
#include "scenes/PromotionBuilder.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ServicesScene.h"
#include "scenes/UiLayout.h"
#include "services/AdManager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zeph {

namespace {

constexpr auto anchored = &UiPlace::anchored;
// Shared by the camera's clear colour and RenderSettings::skyColor, so the backdrop and the sky
// setting stay the same tone.
const glm::vec4 menuSky{0.52f, 0.7f, 0.86f, 1.0f};
const glm::vec4 gold{1.0f, 0.8f, 0.25f, 1.0f};
const glm::vec4 buttonColour{0.95f, 0.58f, 0.16f, 1.0f};
const glm::vec4 quietButton{0.3f, 0.42f, 0.55f, 1.0f};

// The menus' layout helper: buttons in the menu's look.
class MenuLayout : public UiLayout {
public:
    using UiLayout::UiLayout;

    // Builds on the plain button, then sets the sprite, the colour and the click effect. The label
    // becomes a child named after the button, "PlayButton" giving "PlayButtonLabel". With an empty
    // label no text is made, which lets the caller add its own and keep a reference to it, as
    // settingsPage does for the sound button.
    SceneObject& menuButton(const std::string& name, SceneObject& parent, const UiPlace& p,
                            std::function<void()> onClick, const std::string& label,
                            const glm::vec4& colour = buttonColour, int fontSize = 30) {
        SceneObject& b = button(name, parent, p, std::move(onClick));
        Image* look = b.get<Image>();
        look->sprite = "MenuButton";
        look->color = colour;
        b.add<ButtonClickEffect>();
        if (!label.empty()) text(name + "Label", b, UiPlace::fill(), label, fontSize);
        return b;
    }

    // A dark strip with a coin and the balance; returns the balance label.
    Text& coins(const std::string& panelName, const std::string& labelName, SceneObject& parent) {
        // Hung from the parent's top right corner, so the offsets are negative to reach inwards
        // and down. The "0" below is a placeholder until the owner of the returned label writes
        // the balance.
        SceneObject& panel =
            this->panel(panelName, parent, anchored({1.0f, 1.0f}, {-130.0f, -50.0f}, {220.0f, 64.0f}), true);
        Image& coin =
            image("CoinIcon", panel, anchored({0.0f, 0.5f}, {34.0f, 0.0f}, Vec2(36.0f)), "SpinnerDot");
        coin.color = gold;
        Text& t = text(labelName, panel, anchored({0.5f, 0.5f}, {20.0f, 0.0f}, {160.0f, 56.0f}), "0", 32);
        t.color = gold;
        return t;
    }

    // The text is a child of the banner and fills it, so moving or resizing the banner carries the
    // title along. The banner takes the text's name with "Banner" added, which keeps the two apart
    // in a search by name.
    Text& title(const std::string& name, SceneObject& parent, const std::string& content) {
        Image& band = image(name + "Banner", parent, anchored({0.5f, 1.0f}, {0.0f, -50.0f}, {560.0f, 80.0f}),
                            "MenuBanner");
        Text& t = text(name, band.object(), UiPlace::fill(), content, 44);
        return t;
    }
};

// Lets the page builders, which are not members of the layout, write call(pages,
// &PageHandler::RateClick) for a handler. It fits methods that take no argument and return
// nothing.
template <class T> std::function<void()> call(T& target, void (T::*method)()) {
    return UiLayout::call(target, method);
}

// A null parent puts the camera at the root, as the loading scene does; the menu hangs it on the
// orbit pivot. The clear colour is a default that a caller may overwrite through the returned
// object.
SceneObject& worldCamera(Engine& e, const std::string& name, SceneObject* parent) {
    SceneObject& o = e.createObject(name, parent);
    o.tag = "MainCamera";
    auto& camera = o.add<Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClipPlane = 0.05f;
    camera.clearMode = Camera::ClearMode::solidColor;
    camera.clearColor = menuSky;
    return o;
}

// ---- the world behind the pages ----

SceneObject& renderer(Engine& e, const std::string& name, SceneObject* parent, const char* mesh,
                      const glm::vec4& colour, const Vec3& at, const Vec3& size = Vec3(1.0f)) {
    // The position is local to the parent, while size goes to the mesh untouched. What its
    // components mean depends on the mesh: the trees put their height in y, and gunDisplay uses x
    // to carry a model number.
    SceneObject& o = e.createObject(name, parent);
    o.transform().setLocalPosition(at);
    auto& r = o.add<Renderer>(Material{"Standard", colour});
    r.mesh = mesh;
    r.meshSize = size;
    return o;
}

// No random numbers are used: positions and sizes come from the index alone, so the clearing looks
// the same on each visit.
void scenery(Engine& e) {
    SceneObject& world = e.createObject("MenuWorld");
    renderer(e, "Ground", &world, "MenuGround", {0.36f, 0.52f, 0.27f, 1.0f}, Vec3(0.0f), Vec3(120.0f));
    // A ring of trees and rocks round the clearing, irregular so the orbit shows it turning.
    for (int i = 0; i < 14; ++i) {
        // Fourteen steps of 0.898 radians go about twice round the circle, and the i % 3 term
        // breaks the even spacing. The radius is 9, 12.5, 16 or 19.5 and the height 5 to 8. Tree
        // 1, for example, stands at angle 1.198 and radius 9 + 3.5 * 3 = 19.5, and is 6 high.
        const float a = static_cast<float>(i) * 0.449f * 2.0f + 0.3f * static_cast<float>(i % 3);
        const float r = 9.0f + 3.5f * static_cast<float>((i * 7) % 4);
        const Vec3 at{std::sin(a) * r, 0.0f, std::cos(a) * r};
        const float height = 5.0f + static_cast<float>((i * 5) % 4);
        renderer(e, "Tree" + std::to_string(i), &world, "Tree", {0.2f, 0.42f, 0.2f, 1.0f}, at,
                 {0.25f, height, 0.0f});
    }
    for (int i = 0; i < 6; ++i) {
        // Six steps of 1.1 radians go once round without meeting. The fixed radius of 5.5 keeps
        // the rocks inside the nearest trees, which stand at 9. The widths cycle through 0.9, 1.1
        // and 1.3.
        const float a = static_cast<float>(i) * 1.1f + 0.7f;
        const Vec3 at{std::sin(a) * 5.5f, 0.3f, std::cos(a) * 5.5f};
        renderer(e, "Rock" + std::to_string(i), &world, "Rock", {0.5f, 0.5f, 0.48f, 1.0f}, at,
                 {0.9f + 0.2f * static_cast<float>(i % 3), 0.6f, 0.8f});
    }
}

// The metal of each display gun, in slot order.
glm::vec4 metalOf(int slot) {
    static const glm::vec4 metals[] = {
        {0.32f, 0.33f, 0.36f, 1.0f}, {0.22f, 0.25f, 0.32f, 1.0f}, {0.62f, 0.63f, 0.65f, 1.0f},
        {0.2f, 0.2f, 0.21f, 1.0f},   {0.4f, 0.38f, 0.33f, 1.0f},
    };
    // The remainder repeats the five metals for further slots, so slot 5 looks like slot 0. The
    // slot must not be negative.
    return metals[slot % 5];
}

// Zero and negative values mean that there is nothing to show and give a dash. The unit brings its
// own leading space where one is wanted: 5 with " rounds" gives "5 rounds", 80 with "%" gives
// "80%".
std::string amount(int value, const char* unit) {
    return value > 0 ? std::to_string(value) + unit : std::string("-");
}

std::string zoomText(float zoom) {
    if (zoom <= 0.0f) return "-";
    char s[16];
    // A zoom within 0.05 of a whole number drops its decimal, so 4 and 3.96 both read "4x" while
    // 2.5 reads "2.5x". Without the tolerance 3.96 would print as "4.0x".
    if (std::fabs(zoom - std::round(zoom)) < 0.05f)
        std::snprintf(s, sizeof s, "%dx", static_cast<int>(std::round(zoom)));
    else
        std::snprintf(s, sizeof s, "%.1fx", static_cast<double>(zoom));
    return s;
}

// The display: the stand with one model per shop slot (hidden until the shop shows it), under the set the
// page handler shows with the shop page.
SceneObject& gunDisplay(Engine& e, const GameCatalog& catalog, UpgradeGuns& shop) {
    SceneObject& set = e.createObject("GunsUpgradeSet");
    renderer(e, "GunStand", &set, "GunStand", {0.55f, 0.42f, 0.3f, 1.0f}, Vec3(0.0f));
    // Counted apart, because the model number is an index within the gun's own mesh kind. For a
    // sniper, an assault rifle and another sniper the numbers are 0, 0 and 1.
    int snipers = 0, assaults = 0;
    // Bounded by the catalog and by the shop's slot count, whichever is smaller; guns past the
    // last slot get no model and no entry in the shop's lists.
    const int slots = std::min<int>(static_cast<int>(catalog.guns.size()), UpgradeGuns::gunSlots);
    for (int slot = 0; slot < slots; ++slot) {
        const GunData& gun = catalog.guns[static_cast<std::size_t>(slot)];
        const int model = gun.assault ? assaults++ : snipers++;
        SceneObject& o = renderer(e, "DisplayGun" + std::to_string(slot), &set,
                                  gun.assault ? "AssaultRifle" : "SniperRifle", metalOf(slot),
                                  {0.0f, 0.6f, 0.0f}, Vec3(static_cast<float>(model), 0.0f, 0.0f));
        // Side on to the camera's start, muzzle to the right.
        o.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        o.setActive(false);
        // These lists run in parallel with the slot as their common index. Each pass must add
        // exactly one entry to every one of them, or the names, prices and details would slip to
        // the wrong gun.
        shop.myGuns.emplace_back(&o);
        shop.gunCostArray.push_back(gun.price);
        shop.gunName.push_back(gun.name);
        shop.magazine.push_back(amount(gun.magazine, " rounds"));
        shop.accuracy.push_back(amount(gun.accuracy, "%"));
        shop.firerate.push_back(amount(gun.fireRate, " rpm"));
        shop.zoom.push_back(zoomText(gun.zoom));
    }
    // A glint round the gun, restarted whenever the shown gun changes.
    SceneObject& sparkle = e.createObject("GunSparkle", &set);
    // Placed at the same point as the gun models, and a child of the set, so it is hidden and
    // shown together with them.
    sparkle.transform().setLocalPosition({0.0f, 0.6f, 0.0f});
    sparkle.transform().setLocalScale(Vec3(0.15f));
    sparkle.add<Renderer>(Material{"Particle", {1.0f, 0.95f, 0.7f, 0.6f}}).mesh = "DustPuff";
    shop.particleEff = &sparkle;
    set.setActive(false);
    return set;
}

// The orbiting camera: the bob lifts the whole rig, the pivot turns it about the target.
void cameraRig(Engine& e, UpgradeGuns& shop) {
    // The target lies at the world's centre, 0.05 below the origin of the gun models at 0.6, so
    // the orbit keeps the shown gun in the middle of the picture.
    SceneObject& target = e.createObject("CameraTarget");
    target.transform().setPosition({0.0f, 0.55f, 0.0f});
    SceneObject& bob = e.createObject("CameraBob");
    SceneObject& pivot = e.createObject("CameraPivot", &bob);
    // The pivot has to sit exactly on the target, as turning it swings the camera round this
    // point; an offset would make the gun drift in the view during the orbit.
    pivot.transform().setPosition(target.transform().position());
    SceneObject& camera = worldCamera(e, "MainCamera", &pivot);
    // Local to the pivot: with the pivot at height 0.55 the camera starts at height 1.17 and 2.3
    // back. lookAt has to follow, since the direction depends on where the camera stands.
    camera.transform().setLocalPosition({0.0f, 0.62f, -2.3f});
    camera.transform().lookAt(target.transform().position());
    auto& orbit = camera.add<MenuCamera>();
    orbit.target = &target;
    orbit.pivot = &pivot;
    orbit._rotateAround = true;
    // The same 2.3 as the camera's offset along z above; change the two together.
    orbit.startCameraDis = 2.3f;
    // The shop gets the outer object, not the camera, so its up and down movement adds to the
    // orbit instead of overwriting the pose that MenuCamera works on.
    shop.upgradeGunCam = &bob;
}

// ---- the pages ----

// The game's name on a banner that fades in behind it as the page opens.
void logo(MenuLayout& l, SceneObject& parent, float y) {
    // Used by both scenes with a different y, measured from the parent's top edge, so a negative
    // value moves the banner down. The title is a child of the band and keeps its place on it.
    Image& band = l.image("Logo", parent, anchored({0.5f, 1.0f}, {0.0f, y}, {760.0f, 124.0f}), "MenuBanner");
    band.color = {0.12f, 0.2f, 0.14f, 1.0f};
    auto& fade = band.object().add<CrossFadeLogo>();
    fade.alpha = 0.8f;
    fade.duration = 0.8f;
    fade.startDelay = 0.1f;
    Text& title = l.text("MenuTitle", band.object(), UiPlace::fill(), "ZEPHRALLO", 96);
    title.color = {1.0f, 0.97f, 0.88f, 1.0f};
}

void mainPage(MenuLayout& l, SceneObject& canvas, PageHandler& pages) {
    SceneObject& page = l.element("MenuPage", canvas, UiPlace::fill());
    // Added before the buttons because MORE GAMES calls into it; the other five go to the page
    // handler, which already exists at this point.
    auto& menu = page.add<Menu>();
    pages.menuPage = &page;
    logo(l, page, -110.0f);
    l.text("MenuSubtitle", page, anchored({0.5f, 1.0f}, {0.0f, -200.0f}, {900.0f, 44.0f}), "HUNT THE WILD",
           30)
        .color = {1.0f, 0.9f, 0.6f, 1.0f};
    // Menu keeps this label so that it can write the balance, since the text is built as a plain
    // "0".
    menu.totalCoinsText = &l.coins("CoinsPanel", "TotalCoinsText", page);
    SceneObject& play =
        l.menuButton("PlayButton", page, anchored(Vec2(0.5f), {0.0f, 10.0f}, {360.0f, 104.0f}),
                     call(pages, &PageHandler::Open_LevelSelection), "PLAY", buttonColour, 48);
    SceneObject& shop =
        l.menuButton("ShopButton", page, anchored(Vec2(0.5f), {-170.0f, -115.0f}, {310.0f, 84.0f}),
                     call(pages, &PageHandler::Open_UpgradeGuns), "GUN SHOP");
    SceneObject& settings =
        l.menuButton("SettingsButton", page, anchored(Vec2(0.5f), {170.0f, -115.0f}, {310.0f, 84.0f}),
                     call(pages, &PageHandler::Open_Settings), "SETTINGS");
    SceneObject& rate =
        l.menuButton("RateButton", page, anchored({0.5f, 0.0f}, {-300.0f, 60.0f}, {250.0f, 68.0f}),
                     call(pages, &PageHandler::RateClick), "RATE", quietButton, 26);
    SceneObject& share =
        l.menuButton("ShareButton", page, anchored({0.5f, 0.0f}, {0.0f, 60.0f}, {250.0f, 68.0f}),
                     call(pages, &PageHandler::ShareClick), "SHARE", quietButton, 26);
    SceneObject& more =
        l.menuButton("MoreGamesButton", page, anchored({0.5f, 0.0f}, {300.0f, 60.0f}, {250.0f, 68.0f}),
                     call(menu, &Menu::MoreGames), "MORE GAMES", quietButton, 26);
    // The promotions go on the same page, so they are hidden with it, but they are not in the list
    // of buttons that the entrance moves.
    addMenuPromotions(l, page);

    // The buttons rise in from below the screen one after another while the page fades in.
    page.add<CanvasGroup>();
    auto& entrance = page.add<MoveMe>();
    entrance.tweenTypee = MoveMe::TweenType::movable;
    entrance.axis = MoveMe::MoveAxis::Y;
    // The vertical distance of the entrance; its sign puts the start below the buttons' own
    // places.
    entrance.y = -480;
    entrance.time = 0.45f;
    entrance.easetype = Ease::easeOutBack;
    for (SceneObject* b : {&play, &shop, &settings, &rate, &share, &more})
        entrance.button.emplace_back(b);
    // PLAY breathes once the buttons are in.
    auto& pulse = play.add<PingPong>();
    pulse.X = pulse.Y = 1.06f;
    pulse.time = 0.7f;
    // This delay has to outlast the entrance of the buttons. When the entrance is made longer or
    // gets more buttons, raise it too, or PLAY starts to pulse while it is still moving.
    pulse.startAfter = 1.6f;
    pulse.effectType = Ease::easeInOutSine;
    page.setActive(false);
}

const char* themeLabel(const std::string& theme) {
    if (theme == "snow") return "SNOW";
    if (theme == "desert") return "DESERT";
    if (theme == "forest") return "FOREST";
    // An unknown theme gives an empty label rather than an error, so its button still shows the
    // level number. A new theme needs a line here and one in themeLabelColour.
    return "";
}

// The theme's name on an open button reads in a light tone of its landscape.
glm::vec4 themeLabelColour(const std::string& theme) {
    if (theme == "snow") return {0.85f, 0.95f, 1.0f, 1.0f};
    if (theme == "desert") return {1.0f, 0.84f, 0.5f, 1.0f};
    if (theme == "forest") return {0.7f, 1.0f, 0.6f, 1.0f};
    // Plain white for a theme without a tone of its own, and for the empty name that levelPage
    // passes when a number has no level.
    return glm::vec4(1.0f);
}

LevelSelection& levelPage(MenuLayout& l, SceneObject& canvas, const GameCatalog& catalog,
                          PageHandler& pages) {
    // The page is a tinted panel over the whole canvas rather than a bare element, and its alpha
    // of 0.45 lets the scenery show through behind the buttons.
    SceneObject& page = l.panel("LevelSelectionPage", canvas, UiPlace::fill(), true, "Panel", true);
    page.get<Image>()->color = {0.05f, 0.08f, 0.1f, 0.45f};
    auto& selection = page.add<LevelSelection>();
    pages.levelSelectionPage = &page;
    l.title("LevelTitle", page, "SELECT LEVEL");
    selection.totalCoinText = &l.coins("LevelCoinsPanel", "LevelCoinsText", page);
    l.menuButton("LevelBackButton", page, anchored({0.0f, 1.0f}, {100.0f, -50.0f}, {150.0f, 64.0f}),
                 call(pages, &PageHandler::Open_Menu), "BACK", quietButton, 26);

    SceneObject& strip =
        l.element("LevelStrip", page, anchored(Vec2(0.5f), {0.0f, -20.0f}, {1280.0f, 400.0f}));
    // The level buttons are children of this strip and not of the page, so LevelSelection can move
    // all of them at once while the title, the coins and BACK stay in place.
    selection.content = &strip;
    // The highest level number, as the map is ordered by number, and not the count of levels. With
    // levels 1, 2 and 5 five buttons are made, and 3 and 4 have no theme text. This keeps button n
    // at index n - 1.
    const int count = catalog.levels.empty() ? 0 : catalog.levels.rbegin()->first;
    for (int n = 1; n <= count; ++n) {
        const LevelData* data = catalog.level(n);
        const int i = n - 1;
        const int pageIndex = i / LevelSelection::levelsPerPage;
        const int inPage = i % LevelSelection::levelsPerPage;
        // Pages lie side by side, pageWidth apart, each with two rows of five. Place 0 is at x
        // -440 in the upper row; place 7 gives 7 % 5 - 2 = 0, the middle of the lower row. The
        // grid holds ten: place 10 would fall on place 5.
        const float x = LevelSelection::pageWidth * static_cast<float>(pageIndex) +
                        220.0f * static_cast<float>(inPage % 5 - 2);
        const float y = inPage < 5 ? 95.0f : -105.0f;
        SceneObject& button =
            l.button("Level" + std::to_string(n), strip, anchored(Vec2(0.5f), {x, y}, {180.0f, 170.0f}),
                     [ref = Ref<LevelSelection>(&selection), n] {
                         if (LevelSelection* s = ref.get()) s->SelectLevel(n);
                     });
        button.add<ButtonClickEffect>();
        Image& look = *button.get<Image>();
        // Buttons start in their locked look, with the badge hidden and the lock visible; opening
        // a level means changing the sprite and colour and swapping these two children.
        look.sprite = selection.lockImg;
        look.color = {0.55f, 0.6f, 0.66f, 1.0f};
        // The badge (first child) shows once the level is open; the lock under it until then.
        SceneObject& badge = l.element("Badge", button, UiPlace::fill());
        l.text("LevelNumberText", badge, anchored(Vec2(0.5f), {0.0f, 18.0f}, {160.0f, 90.0f}),
               std::to_string(n), 64);
        l.text("LevelThemeText", badge, anchored({0.5f, 0.0f}, {0.0f, 30.0f}, {170.0f, 36.0f}),
               data ? themeLabel(data->theme) : "", 22)
            .color = themeLabelColour(data ? data->theme : "");
        badge.setActive(false);
        // Made after the badge on purpose: the child order, badge first and lock second, is part
        // of the button's layout, so put further children behind these two.
        SceneObject& lock = l.element("Lock", button, UiPlace::fill());
        l.text("LockNumberText", lock, anchored(Vec2(0.5f), {0.0f, 18.0f}, {160.0f, 90.0f}),
               std::to_string(n), 52)
            .color = {1.0f, 1.0f, 1.0f, 0.45f};
        l.text("LockText", lock, anchored({0.5f, 0.0f}, {0.0f, 30.0f}, {170.0f, 36.0f}), "LOCKED", 22)
            .color = {0.15f, 0.18f, 0.22f, 1.0f};
        // A number without a level, or a theme that themeNamed does not know, leaves the button
        // without a SelectLevelType.
        if (data)
            if (auto theme = SelectLevelType::themeNamed(data->theme)) button.add<SelectLevelType>(*theme);
        // Stored for gaps in the numbering too, so that the index stays the level number less one.
        selection.levels.emplace_back(&look);
    }
    // With a single page there is nothing to turn, so the arrows are not built and both references
    // in LevelSelection stay empty.
    if (count > LevelSelection::levelsPerPage) {
        SceneObject& back =
            l.button("PreviousPageButton", page, anchored({0.0f, 0.5f}, {55.0f, -20.0f}, Vec2(80.0f)),
                     call(selection, &LevelSelection::PreviousPage));
        back.get<Image>()->sprite = "LeftArrow";
        selection.previousPageBtn = &back;
        SceneObject& on =
            l.button("NextPageButton", page, anchored({1.0f, 0.5f}, {-55.0f, -20.0f}, Vec2(80.0f)),
                     call(selection, &LevelSelection::NextPage));
        on.get<Image>()->sprite = "RightArrow";
        selection.nextPageBtn = &on;
    }
    page.setActive(false);
    return selection;
}

void shopPage(MenuLayout& l, PageHandler& pages, UpgradeGuns& shop) {
    // The page object and its UpgradeGuns were made earlier by buildMenuScene, because gunDisplay
    // and cameraRig fill the component first. This function adds the widgets and hides the page at
    // the end.
    SceneObject& page = shop.object();
    pages.upgradeGunsPage = &page;
    l.title("ShopTitle", page, "GUN SHOP");
    shop.totalCoinsText = &l.coins("ShopCoinsPanel", "ShopCoinsText", page);
    l.menuButton("ShopBackButton", page, anchored({0.0f, 1.0f}, {100.0f, -50.0f}, {150.0f, 64.0f}),
                 call(pages, &PageHandler::Open_Menu), "BACK", quietButton, 26);
    // Built empty, as the name depends on which gun the shop shows; the detail cells below start
    // with a dash for the same reason.
    shop.gunNameTxt =
        &l.text("GunNameText", page, anchored({0.5f, 1.0f}, {0.0f, -135.0f}, {700.0f, 60.0f}), "", 42);

    SceneObject& previous =
        l.button("PreviousGunButton", page, anchored({0.0f, 0.5f}, {130.0f, 40.0f}, Vec2(96.0f)),
                 call(shop, &UpgradeGuns::PreviousClick));
    previous.get<Image>()->sprite = "LeftArrow";
    shop.previousBtn = &previous;
    SceneObject& next = l.button("NextGunButton", page, anchored({1.0f, 0.5f}, {-130.0f, 40.0f}, Vec2(96.0f)),
                                 call(shop, &UpgradeGuns::NextClick));
    next.get<Image>()->sprite = "RightArrow";
    shop.nextBtn = &next;

    // The shown gun's details, each value in its own labelled cell.
    SceneObject& details =
        l.panel("GunDetailsPanel", page, anchored({0.5f, 0.0f}, {0.0f, 190.0f}, {1000.0f, 96.0f}), true);
    struct Cell {
        const char* label;
        const char* name;
        // A pointer to the member of UpgradeGuns that receives the value label, so one loop can
        // build and wire the four cells without repeating the code.
        Ref<Text> UpgradeGuns::*field;
    };
    const Cell cells[] = {{"MAGAZINE", "MagazineText", &UpgradeGuns::magazineTxt},
                          {"ACCURACY", "AccuracyText", &UpgradeGuns::accuracyTxt},
                          {"FIRE RATE", "FireRateText", &UpgradeGuns::fireRateTxt},
                          {"ZOOM", "ZoomText", &UpgradeGuns::zoomTxt}};
    for (int i = 0; i < 4; ++i) {
        // Centres at -375, -125, 125 and 375: four cells of 250 that fill the panel's width of
        // 1000 evenly.
        const float x = -375.0f + 250.0f * static_cast<float>(i);
        const std::string name = cells[i].name;
        // Cuts the four letters of "Text" and adds "Label", so "MagazineText" gives
        // "MagazineLabel". A new cell's name must end in "Text" for this to come out right.
        l.text(name.substr(0, name.size() - 4) + "Label", details,
               anchored(Vec2(0.5f), {x, 24.0f}, {240.0f, 30.0f}), cells[i].label, 20)
            .color = {0.8f, 0.85f, 0.9f, 1.0f};
        shop.*(cells[i].field) =
            &l.text(name, details, anchored(Vec2(0.5f), {x, -14.0f}, {240.0f, 46.0f}), "-", 34);
    }

    SceneObject& price =
        l.panel("PricePanel", page, anchored({0.5f, 0.0f}, {-160.0f, 80.0f}, {280.0f, 76.0f}), true);
    Image& coin =
        l.image("CoinIcon", price, anchored({0.0f, 0.5f}, {40.0f, 0.0f}, Vec2(40.0f)), "SpinnerDot");
    coin.color = gold;
    shop.priceText =
        &l.text("PriceText", price, anchored(Vec2(0.5f), {24.0f, 0.0f}, {200.0f, 64.0f}), "0", 36);
    shop.priceText->color = gold;
    // BUY and SELECT have the same place and size, so the shop has to show one at a time; with
    // both active the later one, SELECT, would cover BUY.
    shop.buyBtn =
        &l.menuButton("BuyButton", page, anchored({0.5f, 0.0f}, {160.0f, 80.0f}, {280.0f, 84.0f}),
                      call(shop, &UpgradeGuns::BuyButtonClick), "BUY", {0.25f, 0.65f, 0.3f, 1.0f}, 36);
    shop.selectBtn =
        &l.menuButton("SelectButton", page, anchored({0.5f, 0.0f}, {160.0f, 80.0f}, {280.0f, 84.0f}),
                      call(shop, &UpgradeGuns::SelectClick), "SELECT", buttonColour, 36);
    // The arrows and the details grow in around the gun as the page opens.
    auto& entrance = page.add<ScaleMe>();
    entrance.time = 0.35f;
    entrance.buttonQueDelay = 0.1f;
    // BUY and SELECT are left out of this list, so the entrance does not scale them and their
    // visibility stays a matter for the shop.
    for (SceneObject* o : {&previous, &next, &details, &price})
        entrance.buttons.emplace_back(o);
    page.setActive(false);
}

void settingsPage(MenuLayout& l, SceneObject& canvas, PageHandler& pages) {
    SceneObject& page = l.element("SettingsPage", canvas, UiPlace::fill());
    // The component sits on the page and not on the panel, so the entrance, which scales the
    // panel, does not touch the object that SettingsHCT lives on.
    auto& settings = page.add<SettingsHCT>();
    pages.settingsPages = &page;
    SceneObject& panel = l.panel("SettingsPanel", page,
                                 anchored(Vec2(0.5f), {0.0f, -10.0f}, {720.0f, 520.0f}), true, "Panel", true);
    panel.get<Image>()->color = {0.05f, 0.08f, 0.12f, 0.95f};
    l.text("SettingsTitle", panel, anchored({0.5f, 1.0f}, {0.0f, -50.0f}, {600.0f, 70.0f}), "SETTINGS", 48);
    l.image("CoinIcon", panel, anchored({1.0f, 1.0f}, {-150.0f, -50.0f}, Vec2(32.0f)), "SpinnerDot").color =
        gold;
    settings.coinsText = &l.text("SettingsCoinsText", panel,
                                 anchored({1.0f, 1.0f}, {-75.0f, -50.0f}, {110.0f, 50.0f}), "0", 30);
    settings.coinsText->color = gold;

    l.text("SoundLabel", panel, anchored(Vec2(0.5f), {-170.0f, 110.0f}, {300.0f, 50.0f}), "Sound", 32);
    // The empty label keeps menuButton from making a text of its own. The label is added below
    // under the name it would have had, and SettingsHCT keeps it together with the button's image,
    // so it can change both when the sound is switched.
    SceneObject& sound =
        l.menuButton("SoundButton", panel, anchored(Vec2(0.5f), {150.0f, 110.0f}, {220.0f, 72.0f}),
                     call(settings, &SettingsHCT::CheckSound), "", buttonColour);
    settings.soundBtn = sound.get<Image>();
    settings.soundText = &l.text("SoundButtonLabel", sound, UiPlace::fill(), "ON", 30);

    l.text("SensitivityLabel", panel, anchored(Vec2(0.5f), {-170.0f, 10.0f}, {300.0f, 50.0f}),
           "Look sensitivity", 32);
    SceneObject& sliderObject =
        l.element("SensitivitySlider", panel, anchored(Vec2(0.5f), {150.0f, 10.0f}, {260.0f, 40.0f}));
    sliderObject.add<Image>("SliderTrack").color = {0.2f, 0.24f, 0.3f, 1.0f};
    // The fill and the handle each get an area of the slider's full size as parent, which gives
    // Slider a frame to place them in. The fill is made first, so the handle lies on top of it.
    SceneObject& fillArea = l.element("FillArea", sliderObject, UiPlace::fill());
    Image& fill = l.image("Fill", fillArea, UiPlace::fill(), "SliderFill");
    fill.color = buttonColour;
    SceneObject& handleArea = l.element("HandleArea", sliderObject, UiPlace::fill());
    Image& handle =
        l.image("Handle", handleArea, anchored(Vec2(0.5f), Vec2(0.0f), {44.0f, 44.0f}), "SliderHandle");
    handle.color = {0.96f, 0.96f, 0.96f, 1.0f};
    auto& slider = sliderObject.add<Slider>();
    slider.fillRect = fill.rectTransform();
    slider.handleRect = handle.rectTransform();
    // The range comes from the constants of Checkslidervalue, so the slider cannot offer a value
    // outside the limits that class declares.
    slider.setMinValue(static_cast<float>(Checkslidervalue::lowest));
    slider.setMaxValue(static_cast<float>(Checkslidervalue::highest));
    auto& sensitivity = sliderObject.add<Checkslidervalue>();
    sensitivity._Slidervalue = &slider;
    sensitivity.valueText =
        &l.text("SensitivityValueText", panel, anchored(Vec2(0.5f), {315.0f, 10.0f}, {60.0f, 50.0f}), "", 30);
    // Connected after the range and the value label are set, so no change made while building can
    // reach CheckSlidervaluefunc half wired. The float is ignored, since the component has its own
    // reference to the slider.
    slider.onValueChanged.addListener([ref = Ref<Checkslidervalue>(&sensitivity)](float) {
        if (Checkslidervalue* c = ref.get()) c->CheckSlidervaluefunc();
    });

    SceneObject& rate =
        l.menuButton("SettingsRateButton", panel, anchored(Vec2(0.5f), {-150.0f, -100.0f}, {260.0f, 68.0f}),
                     call(pages, &PageHandler::RateClick), "RATE US", quietButton, 26);
    settings.rateBtn = &rate;
    SceneObject& more = l.menuButton("SettingsMoreGamesButton", panel,
                                     anchored(Vec2(0.5f), {150.0f, -100.0f}, {260.0f, 68.0f}),
                                     call(settings, &SettingsHCT::MoreGames), "MORE GAMES", quietButton, 26);
    l.menuButton("CloseSettingsButton", panel, anchored({0.5f, 0.0f}, {0.0f, 60.0f}, {260.0f, 76.0f}),
                 call(pages, &PageHandler::Close_Settings), "BACK", buttonColour, 32);
    // The panel pops open, and one of its two invitations pulses while it is up.
    auto& entrance = page.add<ScaleMe>();
    entrance.time = 0.3f;
    entrance.buttonQueDelay = 0.1f;
    // The list holds the panel alone, so its contents grow with it as one piece instead of one by
    // one.
    entrance.buttons.emplace_back(&panel);
    auto& invite = panel.add<RandomButtonsTween>();
    invite.buttons.emplace_back(&rate);
    invite.buttons.emplace_back(&more);
    page.setActive(false);
}

// ---- the daily reward ----

const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 softText{0.78f, 0.85f, 0.92f, 1.0f};

// The template of one day: a card with the day, the glow and icon, the coins and the button, and the tick
// that marks a claimed day.
SceneObject& dayCard(MenuLayout& l, SceneObject& parent) {
    // The card carries no data: the day, reward and claim texts are empty, and DayItem gets
    // references to the parts that change from day to day. A new part that varies needs such a
    // reference too.
    SceneObject& card = l.panel("DayItem", parent, anchored(Vec2(0.5f), Vec2(0.0f), {150.0f, 290.0f}), false);
    card.get<Image>()->color = {0.15f, 0.2f, 0.28f, 1.0f};
    auto& day = card.add<Adsetup::DayItem>();
    // The glow goes first, under everything else on the card.
    Image& glow = l.image("Glow", card, anchored(Vec2(0.5f), {0.0f, 26.0f}, Vec2(170.0f)), "DailyGlow");
    glow.color = white;
    day.glowObj = &glow.object();
    day.dayText = &l.text("DayText", card, anchored({0.5f, 1.0f}, {0.0f, -26.0f}, {140.0f, 36.0f}), "", 26);
    Image& icon =
        l.image("Icon", card, anchored(Vec2(0.5f), {0.0f, 26.0f}, Vec2(104.0f)), "DailyRewardIcon1");
    icon.color = white;
    icon.preserveAspect = true;
    day.iconImg = &icon;
    Text& coins = l.text("RewardsText", card, anchored(Vec2(0.5f), {0.0f, -52.0f}, {146.0f, 32.0f}), "", 22);
    coins.color = gold;
    day.rewardsText = &coins;
    // Made without a click action; DayItem gets the Button itself, so the action can be attached
    // once the card stands for a certain day.
    SceneObject& claim =
        l.button("ClaimButton", card, anchored({0.5f, 0.0f}, {0.0f, 38.0f}, {140.0f, 52.0f}), {});
    claim.get<Image>()->sprite = "DailyTomorrowButton";
    claim.get<Image>()->color = white;
    claim.add<ButtonClickEffect>();
    day.claimButton = claim.get<Button>();
    day.claimText = &l.text("ClaimText", claim, UiPlace::fill(), "", 19);
    Image& tick = l.image("Tick", card, anchored({1.0f, 1.0f}, {-14.0f, -14.0f}, Vec2(40.0f)), "DailyTick");
    tick.color = white;
    day.tickObj = &tick.object();
    return card;
}

// Over the pages: the popup of the day list, and the panel that follows a claim.
Adsetup::DailyLoginRewardsPopup& dailyRewardPopup(MenuLayout& l, SceneObject& canvas) {
    // The cover fills the canvas and darkens the page behind the popup. The popup component sits
    // on it, while the visible card is a child handed over as panel.
    SceneObject& cover = l.panel("DailyRewardPopup", canvas, UiPlace::fill(), true, "Cover", true);
    cover.get<Image>()->color = {0.0f, 0.02f, 0.05f, 0.72f};
    auto& popup = cover.add<Adsetup::DailyLoginRewardsPopup>();
    SceneObject& card = l.panel("DailyRewardPanel", cover,
                                anchored(Vec2(0.5f), {0.0f, -20.0f}, {1210.0f, 590.0f}), true, "Panel", true);
    card.get<Image>()->color = {0.07f, 0.1f, 0.15f, 0.97f};
    popup.panel = &card;
    Text& line = l.text("DailyRewardDescription", card,
                        anchored({0.5f, 1.0f}, {0.0f, -88.0f}, {1100.0f, 40.0f}), "", 26);
    line.color = softText;
    popup.description = &line;
    popup.parent = &l.element("DayList", card, anchored(Vec2(0.5f), {0.0f, -22.0f}, {1160.0f, 300.0f}));
    // The distance from one day card to the next. Cards are 150 by 290, which leaves gaps of 10
    // and 20. Seven in a row take 6 * 160 + 150 = 1110 of the list's width of 1160. Change it
    // along with the card's size in dayCard.
    popup.entryStep = {160.0f, 310.0f};
    l.text("DailyRewardHint", card, anchored({0.5f, 0.0f}, {0.0f, 38.0f}, {1100.0f, 34.0f}),
           "Missed a day? No matter: your next visit brings the next day's reward.", 21)
        .color = {0.6f, 0.68f, 0.76f, 1.0f};
    // The template hangs on the panel and not in DayList, so the list starts out empty and holds
    // nothing but what the popup puts there.
    popup.dayItem = &dayCard(l, card);

    // Fills the card and is fully opaque. It is made after the day list and the hint, so it hides
    // both while it shows.
    SceneObject& collected = l.panel("RewardCollectedPanel", card, UiPlace::fill(), false, "Panel", true);
    collected.get<Image>()->color = {0.07f, 0.1f, 0.15f, 1.0f};
    l.text("RewardCollectedTitle", collected, anchored({0.5f, 1.0f}, {0.0f, -110.0f}, {1000.0f, 70.0f}),
           "REWARD COLLECTED!", 52)
        .color = gold;
    l.image("CollectedGlow", collected, anchored(Vec2(0.5f), {0.0f, 40.0f}, Vec2(300.0f)), "DailyGlow")
        .color = white;
    l.image("CollectedCoin", collected, anchored(Vec2(0.5f), {0.0f, 40.0f}, Vec2(150.0f)), "DailyCoin")
        .color = white;
    Text& coins = l.text("CoinsCollectedText", collected,
                         anchored(Vec2(0.5f), {0.0f, -110.0f}, {700.0f, 70.0f}), "", 54);
    coins.color = gold;
    popup.coisText = &coins;
    SceneObject& next =
        l.menuButton("ContinueButton", collected, anchored({0.5f, 0.0f}, {0.0f, 70.0f}, {340.0f, 90.0f}), {},
                     "CONTINUE", buttonColour, 38);
    // Like the claim buttons, CONTINUE is built with an empty action and handed over as a Button,
    // which leaves it to the popup to decide what a click does.
    popup.continueButton = next.get<Button>();
    popup.rewardCollectedObj = &collected;
    // The ribbon last, so that it stays on top of the card whichever panel shows.
    Image& band = l.image("DailyRewardBanner", card, anchored({0.5f, 1.0f}, {0.0f, 4.0f}, {620.0f, 92.0f}),
                          "MenuBanner");
    popup.title = &l.text("DailyRewardTitle", band.object(), UiPlace::fill(), "", 46);
    cover.setActive(false);
    return popup;
}

// A spinner of fading dots and the cycling text, on a full-screen cover.
SceneObject& loadingPanel(MenuLayout& l, SceneObject& parent, const std::string& name, bool active) {
    // Shared by both scenes: the loading scene builds it active, as it is the first thing to see,
    // and the menu builds it hidden until a level loads.
    SceneObject& cover = l.panel(name, parent, UiPlace::fill(), true, "Loading", true);
    cover.get<Image>()->color = {0.04f, 0.06f, 0.08f, 0.92f};
    auto& loading = cover.add<LoadingPageA>();
    // Its own canvas, drawn and hit only while the cover shows.
    cover.add<Canvas>();
    cover.add<Canvashandler>();
    SceneObject& spinner = l.element("Spinner", cover, anchored(Vec2(0.5f), {0.0f, 50.0f}, Vec2(120.0f)));
    for (int i = 0; i < 8; ++i) {
        // Eight dots, 45 degrees apart on a circle of radius 44; dot 2, for instance, is at 90
        // degrees, at (0, 44). The alpha below climbs from 0.2 to 0.9 in steps of 0.1, so the ring
        // looks like a trail when the spinner turns.
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
        Image& dot = l.image("SpinnerDot" + std::to_string(i), spinner,
                             anchored(Vec2(0.5f), {std::cos(a) * 44.0f, std::sin(a) * 44.0f}, Vec2(18.0f)),
                             "SpinnerDot");
        dot.color = {1.0f, 0.8f, 0.3f, 0.2f + 0.1f * static_cast<float>(i)};
    }
    loading.rotator = &spinner;
    Text& text =
        l.text("LoadingText", cover, anchored(Vec2(0.5f), {0.0f, -60.0f}, {400.0f, 60.0f}), "Loading", 40);
    text.alignment = Text::Alignment::middleLeft;
    // Replaces the centred placement given above. With the text aligned left in a box of 240 the
    // word keeps its start while its ending changes; centred text would shift at each step.
    UiLayout::place(text.object(), anchored(Vec2(0.5f), {60.0f, -60.0f}, {240.0f, 60.0f}));
    loading.LoadingText = &text;
    cover.setActive(active);
    return cover;
}

void toasts(MenuLayout& l, SceneObject& canvas) {
    // The manager sits on the holder, which stays active, and the item it shows is a hidden child.
    // If the manager were on the item, hiding the toast would switch the manager off with it.
    SceneObject& holder =
        l.element("ToastManager", canvas, anchored({0.5f, 0.0f}, {0.0f, 300.0f}, {600.0f, 70.0f}));
    SceneObject& item = l.panel("ToastItem", holder, UiPlace::fill(), true, "Toast");
    item.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.8f};
    auto& toast = item.add<ToastMessageItem>();
    toast.toastText = &l.text("ToastText", item, UiPlace::fill(), "", 30);
    item.setActive(false);
    holder.add<ToastManager>().toastMessageItem = &item;
}

} // namespace

void buildLoadingScene(Engine& e, const GameCatalog& catalog) {
    e.beginBuild();
    RenderSettings::fog = false;
    // Replaces the menu's sky with the dark tone of the loading cover, whose alpha of 0.92 would
    // otherwise let some of the sky blue through.
    worldCamera(e, "MainCamera", nullptr).get<Camera>()->clearColor = {0.04f, 0.06f, 0.08f, 1.0f};
    SceneObject& canvas = e.createObject("LoadingCanvas");
    canvas.add<Canvas>();
    MenuLayout l(e);
    SceneObject& cover = loadingPanel(l, canvas, "LoadingPanel", true);
    logo(l, cover, -160.0f);
    // The cover goes to the services builder, so the start-up chain has the loading page at hand;
    // the GameInit that comes back is what the ads step is attached to below.
    GameInit& init = buildServices(e, catalog, cover);
    // The ad manager on the same object: the chain's ads step is its Initialize.
    AdManager& manager = addAdManager(e, init.object());
    connectPrompts(e, manager);
    addCloudServices(init.object());
    // The chain waits for finished, so both branches pass it on: the manager takes it over, and if
    // the manager is gone it is called directly. Dropping it in the second case would leave the
    // loading page standing.
    init.initializeAds = [ref = Ref<AdManager>(&manager)](std::function<void()> finished) {
        if (AdManager* m = ref.get())
            m->Initialize(std::move(finished));
        else if (finished)
            finished();
    };
    e.endBuild();
}

// The order of the calls from here on is the stacking order on the canvas: pages first, then the
// internal ad panel, the daily reward, the loading cover and the toasts. Insert a new layer at the
// height where it should appear.
void buildMenuScene(Engine& e, const GameCatalog& catalog) {
    e.beginBuild();
    RenderSettings::fog = false;
    RenderSettings::skyColor = menuSky;
    addMenuAudio(e);
    scenery(e);
    SceneObject& canvas = e.createObject("MenuCanvas");
    canvas.add<Canvas>();
    MenuLayout l(e);

    SceneObject& pagesObject = e.createObject("PageHandler");
    pagesObject.setActive(false); // wakes once every page is in place
    auto& pages = pagesObject.add<PageHandler>();

    // Made ahead of the other pages because gunDisplay and cameraRig write into the shop
    // component; shopPage adds its widgets later to this same object.
    SceneObject& shopObject = l.element("UpgradeGunsPage", canvas, UiPlace::fill());
    auto& shop = shopObject.add<UpgradeGuns>();
    pages.gunsUpgrade_Set = &gunDisplay(e, catalog, shop);
    cameraRig(e, shop);

    mainPage(l, canvas, pages);
    // The selection is kept because its loading cover does not exist yet; it is built after the
    // pages, to lie over them, and assigned below.
    LevelSelection& selection = levelPage(l, canvas, catalog, pages);
    shopPage(l, pages, shop);
    settingsPage(l, canvas, pages);
    addInternalAdPanel(l, canvas);
    // The daily reward over the pages; the ad manager opens it when the main page finds a new day.
    Adsetup::DailyLoginRewardsPopup& daily = dailyRewardPopup(l, canvas);
    // Without an ad manager the popup is still built but is handed to no one, and it stays hidden.
    if (AdManager::instance) AdManager::instance->dailyRewardPopup = &daily;
    // The loading cover goes over every page, the toasts over that.
    selection.loadingPage = &loadingPanel(l, canvas, "LevelLoadingPanel", false);
    toasts(l, canvas);
    // Has to stay behind the last assignment to pages and to the components it opens, since a
    // handler that wakes earlier could reach for references that are still empty.
    pagesObject.setActive(true);
    e.endBuild();
}

} // namespace zeph
