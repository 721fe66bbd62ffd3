/*
 * Assembles the ad manager, its countdown popup, its full-screen ad and the cloud components on
 * one services object. addAdManager builds the widgets first and then hands the manager pointers
 * to them, while addCloudServices adds components only. startServicesOnTheirOwn runs both inside a
 * build of its own and initializes the manager once that build is closed.
 */
#include "scenes/ServicesBuilder.h"

#include "cloud/CloudAuthManager.h"
#include "cloud/CloudController.h"
#include "cloud/LevelTracker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/LevelData.h"
#include "scenes/UiLayout.h"
#include "services/AdManager.h"
#include "services/MenuAdHandler.h"
#include "services/ServiceSettings.h"
#include "services/ShareApp.h"

namespace zeph {

namespace {

constexpr auto anchored = &UiPlace::anchored;
// Over the scenes' own interfaces, under the ad network's banner and full-screen ads.
constexpr int servicesSortOrder = 20000;

} // namespace

AdManager& addAdManager(Engine& e, SceneObject& services) {
    UiLayout l(e);
    SceneObject& canvasObject = e.createObject("AdManagerCanvas", &services);
    canvasObject.add<Canvas>().sortOrder = servicesSortOrder;

    SceneObject& popup = l.panel("ShowingAdPopup", canvasObject,
                                 anchored(Vec2(0.5f), Vec2(0.0f), {420.0f, 220.0f}), false, "Panel", true);
    l.text("ShowingAdLabel", popup, anchored({0.5f, 1.0f}, {0.0f, -50.0f}, {400.0f, 60.0f}), "Ad in", 40);
    Text& digit =
        l.text("ShowingAdText", popup, anchored(Vec2(0.5f), {0.0f, -30.0f}, {200.0f, 110.0f}), "3", 96);

    SceneObject& menuAd = l.panel("MenuAd", canvasObject, UiPlace::fill(), false, "Panel", true);
    menuAd.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.75f};
    auto& handler = menuAd.add<MenuAdHandler>();
    // The picture is the ad's button, in a gold frame; the close button sits on the frame's corner.
    SceneObject& frame = l.panel("MenuAdFrame", menuAd, anchored(Vec2(0.5f), Vec2(0.0f), {924.0f, 584.0f}),
                                 true, "PromotionFrame");
    frame.get<Image>()->color = {1.0f, 0.78f, 0.28f, 1.0f};
    // The 900x560 picture centred in the 924x584 frame leaves a rim of 12 on each side, so resize
    // the two together. The button gets no action here; the handler receives it as adButton.
    SceneObject& pictureButton =
        l.button("MenuAdImage", frame, anchored(Vec2(0.5f), Vec2(0.0f), {900.0f, 560.0f}), {});
    Image& picture = *pictureButton.get<Image>();
    picture.sprite = "MenuAdPicture";
    SceneObject& close = l.button("MenuAdClose", frame, anchored({1.0f, 1.0f}, {-4.0f, -4.0f}, Vec2(84.0f)),
                                  UiLayout::call(handler, &MenuAdHandler::CloseMenuAd), "X");
    handler.closeButton = close.get<Button>();
    handler.adButton = pictureButton.get<Button>();

    // The widgets exist before the manager is added, so its pointers can all be filled here. They
    // hang under the same services object as the manager.
    AdManager& manager = services.add<AdManager>();
    services.add<ShareApp>();
    manager.showingAdPopup = &popup;
    manager.showingAdTxt = &digit;
    manager.MenuAd = &menuAd;
    manager.MenuAdImage = &picture;
    return manager;
}

void addCloudServices(SceneObject& services) {
    auto& cloud = services.add<CloudController>();
    // The component listens to its own event: InitializeCloud runs when onCloudInitialized fires,
    // not at this point.
    cloud.onCloudInitialized.subscribe(cloud, [c = &cloud] { c->InitializeCloud(); });
    services.add<CloudAuthManager>();
    services.add<LevelTracker>();
}

AdManager& startServicesOnTheirOwn(Engine& e, const GameCatalog& catalog) {
    e.beginBuild();
    SceneObject& services = e.createObject("Services");
    AdManager& manager = addAdManager(e, services);
    addCloudServices(services);
    // Set before Initialize below, so that the manager already knows its folder when it starts.
    manager.configsFolder = ServiceSettings::configsFolder(catalog.assetsDir);
    e.endBuild();
    manager.Initialize();
    return manager;
}

} // namespace zeph
