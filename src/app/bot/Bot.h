#pragma once
// The automatic player. Each frame it looks at the screen (BotView), decides, and moves its fingers
// (BotHands): START after reading the level's description, the help panels closed, the tutorial's steps
// done as they are asked for, then the hunt: look around by drags until an animal shows, aim by drags at
// its head (near), chest (far) or, in the infrared view, its lungs, scope in for far ones, fire when the
// crosshair shows the animal under it, and wait out the reload when a tap brings no shot. Attackers that
// come for the player are shot first; in a rescue level the predators nearest the victim are; kinds the
// description says to leave alone are spared. Sent to a marker, it looks for it and walks there with the
// stick. It reads the outcome page at the end.
#include "app/bot/BotAim.h"
#include "app/bot/BotHands.h"
#include "app/bot/BotView.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeph {

class Engine;
class ScriptedInput;

class Bot {
public:
    struct Tally {
        std::string outcome; // "complete", "fail", "unfinished" (given up), or "" while the level plays
        double seconds = 0;  // of play, from START to the outcome page
        int shots = 0;
        int hits = 0; // shots that drew blood
        int headShots = 0;
        int coins = 0; // what the outcome page pays
    };

    Bot(Engine& engine, ScriptedInput& input);

    // Where the bot tells what it sees and does, a line a decision; nullptr: silent.
    std::FILE* trace = nullptr;

    // One frame: looks and queues the input for the frame the engine runs next.
    void step();
    bool finished() const { return !tally_.outcome.empty(); }
    const Tally& tally() const { return tally_; }

    // Kinds the description asks to leave alone, by the words that name them ("boar").
    static std::set<std::string> sparedWords(const std::string& description);
    // Whether a kind ("Wild boar") is named by one of `words`, in the singular or a plural.
    static bool names(const std::set<std::string>& words, const std::string& kind);

    // How an animal looked when the bot first had a good look at it.
    enum class FirstSeen { notYet, moving, still };
    // Whether an animal of `kind` is to be left alone. When the description speaks of the spared kind
    // crossing, only the ones running across are meant: one of that kind standing with the herd is game.
    static bool crossingSpared(const std::set<std::string>& spared);
    static bool leftAlone(const std::set<std::string>& spared, const std::string& kind, FirstSeen first);
    // On the way to a marker the herd there is what matters: only an animal coming for the hunter or one
    // close by is worth stopping for.
    static bool worthStopping(bool toMarker, bool threat, float distance);

private:
    struct Track {
        Vec2 angles{0.0f}; // absolute yaw, pitch of its aim point last seen
        Vec2 rate{0.0f};   // degrees a second
        float distance = 0.0f;
        float approach = 0.0f; // metres a second toward the player
        double seenAt = -1.0;
        bool quarry = false; // alive and not among the kinds to leave alone: worth looking for again
        Vec3 position{0.0f};
        float speed = 0.0f; // metres a second over the ground
        int sightings = 0;  // frames in a row it was seen
        FirstSeen first = FirstSeen::notYet;
    };

    bool menus();
    void readOutcome();
    void tutorial();
    bool hunt();
    bool walkToMarker();
    bool survey(const SeenAnimal& first);
    void search();
    void lookToward(Vec2 want);
    void keepScope(float distance);
    const SeenAnimal* choose(const std::vector<SeenAnimal>& seen);
    bool aimPoint(const SeenAnimal& a, Vec3& at, float& radius) const;
    void updateTracks(const std::vector<SeenAnimal>& seen);
    void countShots();
    void countHits();
    void countHeadShots();
    bool tapButton(const char* path);
    double now() const;
    bool scoped() const;
    void note(const char* format, ...) const;

    Engine& engine_;
    BotView view_;
    BotHands hands_;
    BotAim aim_;
    Tally tally_;

    int frame_ = 0;
    int playFrames_ = 0;
    bool started_ = false;
    bool infraredLevel_ = false;
    std::set<std::string> spared_;
    double nextTap_ = 0.0;
    double lastShot_ = -10.0;
    bool calibrated_ = false;
    SceneObject* target_ = nullptr;
    double targetSeen_ = -10.0;
    std::map<SceneObject*, Track> tracks_;
    bool victimKnown_ = false;
    Vec3 victimAt_{0.0f};
    bool markerWanted_ = false;
    bool markerKnown_ = false;
    Vec3 markerAt_{0.0f};
    double walkUntil_ = 0.0;
    double searchStepAt_ = 0.0;
    float searchYaw_ = 0.0f;
    float searchFrom_ = 0.0f; // the view's yaw when the search began
    int searchSteps_ = 0;
    bool headShotShown_ = false;
    bool shotPending_ = false; // fire tapped, the flash not seen yet
    BotView::GunSound lastSound_;
    bool hitWatch_ = false; // a shot was fired: does blood show?
    int bloodBefore_ = 0;
    double scopeTapAt_ = -10.0;
    std::string tutorialStep_;
    bool tutorialShown_ = false; // a step of the tutorial waits
    double tutorialAt_ = -10.0;
    int stickFrames_ = 0;
    bool surveyDue_ = false; // a new herd is in view: look it over before the first shot
    int surveyStep_ = -1;    // the glance under way, -1 before the first
    double surveyStepAt_ = 0.0;
    Vec2 surveyFrom_{0.0f};
};

} // namespace zeph
