#pragma once
// The services object of the loading scene: the ad manager and its own interface, a canvas under the
// object so that it is kept with it across scene loads and shows over any scene:
//   AdManagerCanvas/ShowingAdPopup (ShowingAdText)   the level-end countdown before an interstitial
//   AdManagerCanvas/MenuAd/MenuAdFrame (MenuAdImage, MenuAdClose)  the full-screen menu ad
// Beside the manager, the ShareApp that every scene shares through. A level started on its own (tests,
// scenarios) gets the same object through it.
namespace zeph {

class AdManager;
class Engine;
class SceneObject;
struct GameCatalog;

// Adds the ad manager and its interface to `services` (a root object, with the start-up script when the
// loading scene builds it), inside the caller's build.
AdManager& addAdManager(Engine& engine, SceneObject& services);

// Adds the cloud's start-up and analytics door, the anonymous sign-in and the level tracker to `services`,
// after the ad manager, inside the caller's build.
void addCloudServices(SceneObject& services);

// For a run that starts past the loading scene (a level or the menu started on its own): the services
// object as the loading scene leaves it, on the built-in configuration, its start-up chain run. Call it
// outside every build, before the first scene loads.
AdManager& startServicesOnTheirOwn(Engine& engine, const GameCatalog& catalog);

} // namespace zeph
