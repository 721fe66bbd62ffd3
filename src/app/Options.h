#pragma once
// The command line of the game.
#include "platform/ads/AdSettings.h"
#include "platform/cloud/CloudSettings.h"

#include <optional>
#include <string>

namespace zeph {

struct Options {
    bool headless = false; // --headless: no window; without it a window opens (or, with no display, none)
    // The scene to play. Empty: with --level, the scene of that level's theme, started as the menu starts it;
    // without, the first scene of the build list (the loading scene), as a player's launch starts.
    std::string scene;
    // One-based: the level to play and the gun in use.
    int level = 1;
    int gun = 1;
    bool gunChosen =
        false; // --gun was given (autoplay otherwise plays each level with the gun it is made for)
    bool levelChosen = false; // --level was given
    unsigned seed = 1;
    float seconds = 240.0f;     // of play, when the level does not end before (demo run only)
    bool secondsChosen = false; // --seconds was given: a window closes after that much play too
    std::string dataDir;        // empty: the XDG default
    bool fresh = false;         // --fresh: a new temporary data folder, removed at exit (a first-time player)
    std::string assets;         // --assets: the designers' data folder; empty: looked for (see GameFiles)
    std::string script;         // a scenario to play instead of the demo run; empty: the demo run
    bool quiet = false;         // leave out the game's log lines
    bool offline = false;       // --offline: every web request fails as a connection error (files still read)
    std::string configUrl; // --config-url: the ads document's address for this run (empty: the built-in copy)
    std::string promoUrl;  // --promo-url: the promotion document's address for this run
    std::string countryUrl; // --country-url: the country lookup's address (empty: no lookup)
    int sdkLevel = 34;      // --sdk-level: the platform version the device reports (Device::defaultSdkLevel)
    std::string date;       // --date YYYY-MM-DD: today's date for this run (empty: the device's own)
    bool checkLevels = false;   // `check-levels [DIR]`: check the data and exit
    std::string checkLevelsDir; // empty: the game's own assets
    bool bakeNavmesh = false;   // `bake-navmesh DIR`: save the shipped levels' navigation tiles and exit
    std::string bakeNavmeshDir;
    // The window.
    bool fullscreen = false;
    int width = 1280; // --size WxH: the window's size in screen units (not with --fullscreen)
    int height = 720;
    // --render-scale: the world's resolution against the window's, 0.6 to 1; 0 (the default) follows the
    // frames, lowering it while they come slower than 30 a second (a --screenshot is always taken at 1).
    float renderScale = 0.0f;
    bool uncapped = false;  // --uncapped: no vsync and no frame rate cap, so --stats shows what a frame costs
    std::string screenshot; // save the window as this PNG after `screenshotAfter` seconds, then exit
    float screenshotAfter = 0.0f; // seconds of play (real time); 0: the first frame
    bool stats = false;           // print the frame time figures at exit
    std::string record;           // --record: write the session's input here as a scenario script
    // --ads "fill=F delay=S fail=load|open|none": how the test ad network behaves; unset: its defaults.
    std::optional<AdSettings> ads;
    // --cloud embedded|unavailable|postgresql://... and each --cloud-fault "KIND [fail] [delay=S]".
    CloudSettings cloud;
    bool cloudInit = false; // `cloud-init URL`: create or update the PostgreSQL cloud store's schema and exit
    std::string cloudInitUrl;
    bool report = false;      // `report [--cloud URL] [--svg FILE]`: print the players' progress and exit
    std::string reportSvg;    // the funnel chart's file, when asked for
    bool autoplay = false;    // `autoplay [--level N | --all] [--seed N] [--gun N]`: the bot plays, then exit
    bool autoplayAll = false; // every level of the data, in order
    bool autoplayTrace = false; // --trace: the bot's decisions on standard error
};

// The demo level, played with --scene TestLevel.
inline constexpr const char* demoScene = "TestLevel";

// The longest --seconds: a day of play.
inline constexpr double longestPlay = 86400.0;

// Parses the arguments; returns false (after printing help or the error) when the game should not run,
// with the exit code in `exitCode`.
bool parseOptions(int argc, char** argv, Options& options, int& exitCode);

} // namespace zeph
