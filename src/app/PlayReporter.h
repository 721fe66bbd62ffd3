#pragma once
// Watches a level being played and prints what happens: alarms, flights, bites, kills, waves and the
// outcome, one line each, stamped with game time. Reads the game's own fields; changes nothing.
#include "platform/core/Engine.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeph {

class AnimalController;

class PlayReporter : public BehaviourOf<PlayReporter> {
public:
    std::FILE* out = stdout;

    // Events counted so far.
    int alarms = 0;
    int flights = 0;
    int bites = 0;
    int kills = 0;
    int waves = 0;

    void start() override;
    void lateUpdate() override;
    void references(RefList& refs) override;

    // "complete", "fail" or "" while the level runs.
    static std::string outcome();

    // A reporter in the scene loaded now and in every scene loaded after it, each starting afresh; each load
    // is a line of its own ("scene MainMenu").
    static void reportEveryScene(Engine& engine);

private:
    struct Seen {
        bool alarmed = false;
        bool fleeing = false;
        bool biting = false;
        bool dead = false;
    };
    void print(const std::string& line);
    void reportStart();
    void watchAnimals();
    std::unordered_map<const AnimalController*, Seen> seen_;
    // The level's animals, looked for again every few frames rather than searched for in every one: a
    // walk over the whole scene each frame cost a twentieth of a frame.
    std::vector<Ref<AnimalController>> animals_;
    int framesToLook_ = 0;
    int frames_ = 0;
    int wave_ = 0;
    float health_ = -1.0f;
    std::string outcome_;
};

} // namespace zeph
