#pragma once
// The services object of the loading scene: the ad manager and its own interface, a canvas under the
// object so that it is kept with it across scene loads and shows over any scene:
//   ServicesCanvas/ShowingAdPopup (ShowingAdText)   the level-end countdown before an interstitial
//   ServicesCanvas/MenuAd (MenuAdImage, MenuAdClose) the full-screen menu ad
// A level started on its own (tests, scenarios) gets the same object through it.
namespace zeph {

class AdManager;
class Engine;
class SceneObject;

// Adds the ad manager and its interface to `services` (a root object), inside the caller's build. The
// manager takes `loadingPage`, when given, as the page it shows until the menu opens.
AdManager& addAdManager(Engine& engine, SceneObject& services, SceneObject* loadingPage = nullptr);

// For a run that starts past the loading scene (a level or the menu started on its own): the services
// object as the loading scene leaves it, on the built-in configuration, its start-up chain run. Call it
// outside every build, before the first scene loads.
AdManager& startServicesOnTheirOwn(Engine& engine);

} // namespace zeph
