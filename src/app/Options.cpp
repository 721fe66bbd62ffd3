/*
 * Turns the command line into an Options value. CLI11 writes most values straight into its fields,
 * while those that need closer checking are read as text into locals and converted after the
 * parse. The order is parse, then checks and conversions, then the subcommands' own settings, and
 * last the flags that record what was given. Refusals go through one helper that prints a line and
 * sets exit code 2; help ends with code 0. On a false return the caller should stop with the exit
 * code, as the options may be only partly filled.
 */
#include "app/Options.h"

#include "platform/device/DeviceClock.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace zeph {

namespace {

// A refused command line: one line on standard error, then the usage fault's exit code.
bool refuse(int& exitCode, const std::string& line) {
    // Returns false so that a caller can refuse and leave in one statement. The code equals
    // HeadlessRunner::usageFault.
    std::fprintf(stderr, "%s\n", line.c_str());
    exitCode = 2;
    return false;
}

// A finite number, the whole text of it; false for anything else (nan and inf included).
bool finiteNumber(std::string_view text, double& value) {
    // from_chars takes no leading plus, so one is stripped here; the next line then turns away
    // "++5" and a lone "+".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that does not fit: "10s" reads as 10 with
    // the end short of the text, which the comparison catches. It also accepts "nan" and "inf",
    // hence the isfinite test.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// "1280x720": two whole numbers in the range a window can have.
bool windowSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Reads one side of the x. For "1280x720x2" the second part is "720x2", where reading stops at
    // the x before the end of the part, so the size is refused.
    auto whole = [](std::string_view part, int& value) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && ec == std::errc() && end == part.data() + part.size() && value >= 64 &&
               value <= 16384;
    };
    // Both sides are read into locals first, so a text with one bad side leaves the caller's width
    // and height as they were.
    int w = 0, h = 0;
    if (!whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h)) return false;
    width = w, height = h;
    return true;
}

} // namespace

// Returns true when the game should go on, with the exit code left untouched. Return false means
// stop with the code in exitCode: 0 after help, 2 after a refusal. Fields of options that were not
// given keep the values they came in with, which also serve as the defaults shown in the help.
bool parseOptions(int argc, char** argv, Options& o, int& exitCode) {
    CLI::App app{"Zephrallo, a first-person hunting game"};
    auto* headless = app.add_flag("--headless", o.headless, "play without a window");
    auto* fullscreen = app.add_flag("--fullscreen", o.fullscreen, "play in a window that fills the screen")
                           ->excludes(headless);
    // CLI11 keeps a reference to this string and fills it during the parse, so it has to live as
    // long as the app object. The same holds for the other text locals below.
    std::string sizeText;
    auto* size = app.add_option("--size", sizeText, "the window's size, WIDTHxHEIGHT (default 1280x720)")
                     ->excludes(headless)
                     ->excludes(fullscreen);
    app.add_flag("--uncapped", o.uncapped,
                 "draw frames as fast as they come: no vsync and no 60 frames a second cap")
        ->excludes(headless);
    app.add_option("--render-scale", o.renderScale,
                   "the world's resolution against the window's, 0.6 to 1 (the interface stays sharp); by "
                   "default it follows the frame rate")
        ->check(CLI::Range(0.6f, 1.0f))
        ->excludes(headless);
    auto* screenshot = app.add_option("--screenshot", o.screenshot,
                                      "save the window as a PNG file after --after seconds, then exit")
                           ->excludes(headless);
    // Giving this without --screenshot is refused by the parser, since a delay alone would have
    // nothing to act on.
    app.add_option("--after", o.screenshotAfter, "seconds of play before the --screenshot is taken")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot)
        ->capture_default_str();
    app.add_option(
           "--record", o.record,
           "write the session's input to FILE as a scenario script that plays back headless to the same end")
        ->excludes(headless);
    app.add_flag("--stats", o.stats, "print the frame times (median, 95th, 99th percentile, worst) at exit")
        ->excludes(headless);
    app.add_option(
        "--scene", o.scene,
        "scene to play (default: the scene of the --level's theme; without --level the loading scene, as a "
        "launch starts; " +
            std::string(demoScene) + " is the demo level)");
    auto* level = app.add_option("--level", o.level,
                                 "level number to play, in the scene of its theme unless --scene names one")
                      ->capture_default_str(); // the runner refuses a number that is no level
    // The highest slot is the catalogue's to say; the runner refuses one beyond it.
    auto* gun =
        app.add_option("--gun", o.gun, "gun number (the gun shop's slot, from 1) to play the level with")
            ->capture_default_str();
    app.add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
    // Read as text and checked below: a number check of its own would let nan through.
    std::string secondsText = std::to_string(static_cast<int>(o.seconds));
    // The default shown in the help is cut to whole seconds, but o.seconds itself keeps its value
    // unless the option is given.
    auto* seconds = app.add_option("--seconds", secondsText,
                                   "longest play before the run stops (in a window: "
                                   "only when given)")
                        ->capture_default_str();
    auto* dataDir =
        app.add_option("--data-dir", o.dataDir, "folder for saved files (default: the XDG data folder)");
    // Excluded with --data-dir because both decide where the saves go, and this one's folder is
    // deleted at exit.
    app.add_flag("--fresh", o.fresh,
                 "play with a new temporary data folder, removed at exit, as a first-time player")
        ->excludes(dataDir);
    auto* assets = app.add_option(
        "--assets", o.assets,
        "folder of the game's data (default: beside the binary, else the installed share folder)");
    auto* script = app.add_option("--script", o.script,
                                  "play this scenario (one command a line) instead of the demo run");
    app.add_flag("--quiet", o.quiet, "leave out the game's log lines");
    std::string adsText;
    auto* ads =
        app.add_option("--ads", adsText,
                       "how the test ad network behaves: \"fill=F delay=S fail=load|open|none\" (fill "
                       "rate 0..1, load delay in seconds, the step that fails; any may be left out)");
    app.add_flag("--offline", o.offline,
                 "play as with no network: web requests fail, built-in files are read");
    app.add_option(
        "--config-url", o.configUrl,
        "address of the ads document for this run (http, https or file; default: the built-in copy)");
    app.add_option("--promo-url", o.promoUrl,
                   "address of the promotion document for this run (default: the built-in copy)");
    app.add_option("--country-url", o.countryUrl,
                   "address of the IP-geolocation lookup the country is detected with (http, https or file; "
                   "default: none, no lookup)");
    app.add_option("--sdk-level", o.sdkLevel, "platform version the device reports")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    auto* date = app.add_option("--date", o.date,
                                "today's date for this run, YYYY-MM-DD (default: the device's own date)");
    std::string cloudText;
    auto* cloud =
        app.add_option("--cloud", cloudText,
                       "cloud backend: embedded (the default, a file in the data folder), unavailable, "
                       "or a postgresql:// address");
    std::vector<std::string> cloudFaults;
    // May be repeated, with the values gathered in order. Each use takes a single value, so a word
    // after it, such as a subcommand, is not swallowed as a further fault; a fault with a delay
    // has to be quoted as one argument.
    app.add_option("--cloud-fault", cloudFaults,
                   "make cloud calls fail or answer late, for tests: \"signin|read|write [fail] [delay=S]\" "
                   "(alone the calls fail; with delay=S they answer S seconds late); once per kind")
        ->take_all()
        ->allow_extra_args(false);
    auto* cloudInit =
        app.add_subcommand("cloud-init", "create or bring up to date the cloud store's schema in a "
                                         "PostgreSQL database (as its owner) and exit");
    // Required applies once the subcommand is used; an ordinary launch needs no address.
    cloudInit->add_option("URL", o.cloudInitUrl, "postgresql:// address of the database")->required();
    auto* check =
        app.add_subcommand("check-levels", "check the designers' data (levels, animals, guns, themes, "
                                           "rewards) and exit: 0 when clean, 1 with every fault listed");
    check->add_option("DIR", o.checkLevelsDir,
                      "assets folder (default: the game's own, found as --assets says)");
    auto* bake = app.add_subcommand("bake-navmesh", "bake the navigation tiles of every shipped level into "
                                                    "DIR (as the build does) and exit");
    bake->add_option("DIR", o.bakeNavmeshDir, "folder for the tile files")->required();
    auto* report =
        app.add_subcommand("report", "print, from the cloud store, each level's players, attempts, "
                                     "completions, failures and durations, and the event counts, "
                                     "then exit");
    // The report has its own --cloud and --data-dir after the subcommand word, apart from the main
    // options of the same names. They are held in separate strings and applied after the main
    // ones, so the report's value wins when both are given.
    std::string reportCloud, reportDataDir;
    auto* reportCloudOption = report->add_option(
        "--cloud", reportCloud,
        "the store: embedded (the default, in the data folder) or a postgresql:// address");
    auto* reportDataDirOption =
        report->add_option("--data-dir", reportDataDir, "data folder of the embedded store");
    report->add_option("--svg", o.reportSvg, "also write a funnel chart (started / completed per level)");
    auto* autoplay = app.add_subcommand(
        "autoplay", "let the bot play levels headless through the touch controls and print a row a level "
                    "(outcome, time, shots, hits, head shots, coins); exit 1 when a level is not won");
    // This --level and the --gun below write to the same fields as the main options. The field
    // alone can't tell which was used or whether it still holds the default, so the code further
    // down asks both options for their count.
    auto* autoplayLevel =
        autoplay->add_option("--level", o.level, "the level to play")->capture_default_str();
    autoplay->add_flag("--all", o.autoplayAll, "play every level of the data in order")
        ->excludes(autoplayLevel);
    auto* autoplayGun = autoplay->add_option("--gun", o.gun, "gun number (the gun shop's slot, from 1)")
                            ->capture_default_str();
    autoplay->add_flag("--trace", o.autoplayTrace, "print what the bot sees and does on standard error");
    autoplay->add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help exits 0; a command line that does not parse is a usage fault, as an unknown level is, told in
        // one line.
        if (e.get_exit_code() == 0) {
            // CLI11 reports a request for help as an exception too; app.exit prints the text and
            // hands back its code.
            exitCode = app.exit(e);
            return false;
        }
        return refuse(exitCode, e.what());
    }
    // An empty name would quietly stand for the default (the player's own data folder, the demo run).
    for (auto* named : {dataDir, assets, script})
        if (named->count() > 0 && named->as<std::string>().empty())
            return refuse(exitCode, named->get_name() + " \"\": an empty name names no file or folder");
    // One test serves both options, as they share o.gun. The count keeps the message for a number
    // that was typed.
    if ((gun->count() > 0 || autoplayGun->count() > 0) && o.gun < 1)
        return refuse(exitCode, "--gun " + std::to_string(o.gun) + ": no gun slot " + std::to_string(o.gun) +
                                    " (slots start at 1)");
    // Without the option sizeText is empty and would fail the check, so the count is asked first.
    // "32x720" is refused because 32 is under the lowest side of 64.
    if (size->count() > 0 && !windowSize(sizeText, o.width, o.height))
        return refuse(exitCode, "--size " + sizeText + ": expected WIDTHxHEIGHT, each 64 to 16384 pixels");
    if (seconds->count() > 0) {
        double value = 0.0;
        if (!finiteNumber(secondsText, value))
            return refuse(exitCode, "--seconds " + secondsText + ": not a number of seconds");
        // Zero is refused as well as negative values, while exactly longestPlay is still accepted.
        if (value <= 0.0 || value > longestPlay)
            return refuse(exitCode, "--seconds " + secondsText + ": play lasts more than 0 and at most " +
                                        std::to_string(static_cast<int>(longestPlay)) + " seconds");
        o.seconds = static_cast<float>(value);
    }
    // The check answers with the reason for refusing, or an empty string for a good date. The
    // backend and fault setters below follow the same convention.
    if (date->count() > 0)
        if (auto why = DeviceClock::whyNotADate(o.date); !why.empty())
            return refuse(exitCode, "--date " + o.date + ": " + why);
    // A parse without settings carries an error, which becomes the end of the message. When the
    // option is absent o.ads is not touched, and HeadlessRunner::setUp then leaves the ad
    // network's configuration alone.
    if (ads->count() > 0) {
        auto parsed = AdSettings::parse(adsText);
        if (!parsed.settings) return refuse(exitCode, "--ads " + adsText + ": " + parsed.error);
        o.ads = std::move(parsed.settings);
    }
    if (cloud->count() > 0)
        if (auto why = o.cloud.setBackend(cloudText); !why.empty())
            return refuse(exitCode, "--cloud " + cloudText + ": " + why);
    // Faults are added in the order given, and the first bad one ends the parse with its own text
    // in the message.
    for (const auto& fault : cloudFaults)
        if (auto why = o.cloud.faults.add(fault); !why.empty())
            return refuse(exitCode, "--cloud-fault " + fault + ": " + why);
    if (cloudInit->parsed()) {
        // A scratch value checks the address with the same parser as --cloud, without changing the
        // backend in o.cloud. The second test is needed because "embedded" is a valid backend but
        // no database to create a schema in.
        CloudSettings target;
        if (target.setBackend(o.cloudInitUrl) != "" || target.backend != CloudSettings::Backend::postgres)
            return refuse(exitCode, "cloud-init: expected a postgresql:// address");
    }
    o.cloudInit = cloudInit->parsed();
    o.report = report->parsed();
    if (o.report) {
        if (reportCloudOption->count() > 0)
            if (auto why = o.cloud.setBackend(reportCloud); !why.empty())
                return refuse(exitCode, "report --cloud " + reportCloud + ": " + why);
        // Tested after the report's own --cloud has been applied, so it looks at the backend that
        // will really be used, whether that came from the main option or the report's.
        if (o.cloud.backend == CloudSettings::Backend::unavailable)
            return refuse(exitCode, "report: an unavailable store has nothing to report");
        if (reportDataDirOption->count() > 0) {
            // The loop over named options above covers the main --data-dir but not this one, so
            // the empty name is turned away here.
            if (reportDataDir.empty())
                return refuse(exitCode, "--data-dir \"\": an empty name names no file or folder");
            o.dataDir = reportDataDir;
        }
        // An empty reportSvg also means that no chart was asked for, so the count separates that
        // from an empty name typed by the user.
        if (o.reportSvg.empty() && report->count("--svg") > 0)
            return refuse(exitCode, "--svg \"\": an empty name names no file or folder");
    }
    o.autoplay = autoplay->parsed();
    // Records that a level was named, which its number can't show: typing the default number looks
    // the same as typing nothing. HeadlessRunner relies on this to choose between starting that
    // level and starting at the first scene.
    o.levelChosen = level->count() > 0 || autoplayLevel->count() > 0;
    o.gunChosen = gun->count() > 0 || autoplayGun->count() > 0;
    // Set apart from the value for the same reason: the help promises that in a window the limit
    // counts only when given.
    o.secondsChosen = seconds->count() > 0;
    o.checkLevels = check->parsed();
    o.bakeNavmesh = bake->parsed();
    return true;
}

} // namespace zeph
