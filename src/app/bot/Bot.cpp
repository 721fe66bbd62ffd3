#include "app/bot/Bot.h"

#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <sstream>

namespace zeph {

namespace {

constexpr float frameTime = 1.0f / 60.0f;
constexpr float easeLead = 0.5f; // seconds the picture lags behind the look goal
// The look goal is set this many times as far past the picture as the target is, so the easing closes
// on the target faster than it would by itself; it comes back as the picture arrives.
constexpr float overdrive = 6.0f;
constexpr double shotInterval = 0.7;   // the bolt between two shots, with room to spare
constexpr double busyWait = 0.5;       // seconds before trying again when the gun did not fire (reloading)
constexpr float scopeBeyond = 45.0f;   // metres: scope in for targets farther than this
constexpr float unscopeWithin = 30.0f; // and out again for nearer ones
constexpr float headWithin = 35.0f;    // metres: nearer targets are shot in the head
constexpr double playLimit = 400.0;    // seconds of play after which the bot gives up
constexpr int firstLook = 30;          // frames an animal is watched before it is judged standing still
constexpr float movingFaster = 1.0f;   // metres a second: an animal faster than this is on the move
constexpr float stopWithin = 40.0f;    // metres: on the way to a marker, nearer animals are still shot

// The look goal for a turn still to make: `overdrive` times as far, never so far it would read as the
// other way round.
Vec2 overdriven(Vec2 view, Vec2 turn) {
    Vec2 far = turn * overdrive;
    const float length = glm::length(far);
    if (length > 120.0f) far *= 120.0f / length;
    return {BotAim::wrap(view.x + far.x), view.y + far.y};
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

Bot::Bot(Engine& engine, ScriptedInput& input)
    : engine_(engine), view_(engine), hands_(input, view_.screenSize()) {}

double Bot::now() const {
    return engine_.realTime();
}

void Bot::note(const char* format, ...) const {
    if (!trace) return;
    std::fprintf(trace, "%7.2f ", now());
    va_list args;
    va_start(args, format);
    std::vfprintf(trace, format, args);
    va_end(args);
    std::fputc('\n', trace);
}

std::set<std::string> Bot::sparedWords(const std::string& description) {
    std::set<std::string> spared;
    std::string sentence;
    auto finish = [&] {
        const std::string s = lower(sentence);
        if (contains(s, "leave") || contains(s, "spare") || contains(s, "do not shoot") ||
            contains(s, "don't shoot"))
            for (const std::string& w : words(s))
                spared.insert(w);
        sentence.clear();
    };
    for (char c : description) {
        if (c == '.' || c == '!' || c == '?' || c == '\n')
            finish();
        else
            sentence += c;
    }
    finish();
    return spared;
}

bool Bot::names(const std::set<std::string>& spoken, const std::string& kind) {
    for (const std::string& w : words(kind)) {
        if (w.size() < 3) continue;
        const std::string stem = w.back() == 'f' ? w.substr(0, w.size() - 1) + "ves" : w + "s";
        if (spoken.count(w) || spoken.count(stem) || spoken.count(w + "es")) return true;
    }
    return false;
}

bool Bot::crossingSpared(const std::set<std::string>& spared) {
    return spared.count("crossing") || spared.count("cross") || spared.count("crosses");
}

bool Bot::leftAlone(const std::set<std::string>& spared, const std::string& kind, FirstSeen first) {
    if (!names(spared, kind)) return false;
    return !crossingSpared(spared) || first != FirstSeen::still;
}

bool Bot::worthStopping(bool toMarker, bool threat, float distance) {
    return !toMarker || threat || distance <= stopWithin;
}

bool Bot::tapButton(const char* path) {
    if (now() < nextTap_) return false;
    Vec2 at;
    if (!view_.centreOf(path, at)) return false;
    if (!hands_.tap(at)) return false;
    nextTap_ = now() + 0.3;
    note("tap %s", path);
    return true;
}

void Bot::step() {
    ++frame_;
    hands_.beginFrame();
    if (finished()) return;
    if (view_.shown("LevelCompletePage")) {
        hands_.liftLook();
        hands_.liftStick();
        readOutcome();
        return;
    }
    if (menus()) return;
    if (!started_) return;
    ++playFrames_;
    if (playFrames_ * frameTime > playLimit) {
        tally_.outcome = "unfinished";
        tally_.seconds = playFrames_ * frameTime;
        return;
    }
    countShots();
    countHits();
    countHeadShots();

    aim_.observe({view_.yaw(), view_.pitch()}, scoped());

    // The first drags feel out how far a drag turns the view (and answer the tutorial's first step).
    if (!calibrated_) {
        if (aim_.felt() || playFrames_ > 60) {
            calibrated_ = true;
            hands_.liftLook();
            note("look gain %.3f degrees a pixel", aim_.gain());
        } else {
            aim_.dragged(hands_.look({20.0f, 0.0f}));
        }
        return;
    }

    tutorial();
    if (hunt()) return;
    if (!tutorialShown_ && scoped() && now() - scopeTapAt_ > 1.5 && tapButton("Zoombtn")) scopeTapAt_ = now();
    if (markerWanted_ && walkToMarker()) return;
    search();
}

bool Bot::menus() {
    if (view_.shown("LevelDescription")) {
        spared_ = sparedWords(view_.textsUnder("LevelDescription"));
        if (frame_ > 40) tapButton("StartButton"); // a moment to read it
        return true;
    }
    if (view_.shown("HelpPanel")) {
        tapButton("HelpClose");
        return true;
    }
    if (view_.shown("WaveHelpPanel")) {
        markerWanted_ = true;
        markerKnown_ = false;
        hands_.liftStick();
        tapButton("WaveHelpOk");
        return true;
    }
    if (view_.shown("PauseMenu")) {
        tapButton("ResumeButton");
        return true;
    }
    if (!started_ && view_.shown("Shootbtn")) started_ = surveyDue_ = true;
    // The infrared control shows in the levels that need it.
    if (view_.shown("InfraredButton") || view_.shown("RechargeButton")) infraredLevel_ = true;
    return false;
}

void Bot::readOutcome() {
    const std::string heading = lower(view_.text("HeadingText"));
    tally_.outcome = contains(heading, "complete") ? "complete" : "fail";
    tally_.seconds = playFrames_ * frameTime;
    const std::string reward = view_.text("TotalRewardText");
    tally_.coins = 0;
    std::istringstream(reward) >> tally_.coins;
}

void Bot::tutorial() {
    std::string step;
    for (int i = 0; i < 9 && step.empty(); ++i)
        step = lower(view_.text("TutorialText" + std::to_string(i)));
    tutorialShown_ = !step.empty() && !contains(step, "well done");
    if (tutorialShown_ && contains(step, "fire")) tutorialStep_ = step;
    if (stickFrames_ > 0) {
        Vec2 centre;
        if (--stickFrames_ > 0 && view_.centreOf("JoystickBg", centre))
            hands_.stick(centre, {0.0f, 40.0f});
        else
            hands_.liftStick(), stickFrames_ = 0;
        return;
    }
    // A new step is answered at once; one that did not take is tried again after a while.
    if (step.empty() || now() - tutorialAt_ < (step == tutorialStep_ ? 2.5 : 0.35)) return;
    bool acted = false;
    if (contains(step, "stick")) {
        stickFrames_ = 8;
        acted = true;
    } else if (contains(step, "scope")) {
        acted = tapButton("Zoombtn");
        if (acted) scopeTapAt_ = now();
    } else if (contains(step, "crouch")) {
        acted = tapButton("Crouchbtn");
    } else if (contains(step, "jump")) {
        acted = tapButton("Jumpbtn");
    } else if (contains(step, "look")) {
        aim_.dragged(hands_.look({25.0f, 0.0f}));
        acted = true;
    }
    if (acted) {
        tutorialStep_ = step;
        tutorialAt_ = now();
    }
}

void Bot::updateTracks(const std::vector<SeenAnimal>& seen) {
    const double t = now();
    for (const SeenAnimal& a : seen) {
        const Vec3 at = a.chestSeen ? a.chest : a.headSeen ? a.head : a.lungs;
        const Vec2 turn = view_.turnTo(at);
        const Vec2 angles(BotAim::wrap(view_.yaw() + turn.x), view_.pitch() + turn.y);
        Track& tr = tracks_[a.body];
        if (tr.seenAt >= 0.0 && t - tr.seenAt < 0.25 && t > tr.seenAt) {
            const float dt = static_cast<float>(t - tr.seenAt);
            const Vec2 rate(BotAim::wrap(angles.x - tr.angles.x) / dt, (angles.y - tr.angles.y) / dt);
            tr.rate += (rate - tr.rate) * 0.25f;
            tr.approach += ((tr.distance - a.distance) / dt - tr.approach) * 0.1f;
            const Vec3 moved = a.position - tr.position;
            tr.speed = glm::length(Vec2(moved.x, moved.z)) / dt;
            ++tr.sightings;
        } else {
            tr.rate = Vec2(0.0f);
            tr.approach = 0.0f;
            tr.speed = 0.0f;
        }
        tr.position = a.position;
        // On the move at any time in the first look, or standing all through it.
        if (tr.first == FirstSeen::notYet && !a.down) {
            if (tr.speed > movingFaster)
                tr.first = FirstSeen::moving;
            else if (tr.sightings >= firstLook)
                tr.first = FirstSeen::still;
            if (tr.first != FirstSeen::notYet && names(spared_, a.kind))
                note("  %s at %.0f m %s", a.kind.c_str(), a.distance,
                     tr.first == FirstSeen::moving ? "on the move" : "standing");
        }
        tr.angles = angles;
        tr.distance = a.distance;
        tr.seenAt = t;
        tr.quarry = !a.down && !a.victim && !leftAlone(spared_, a.kind, tr.first);
        if (a.victim) {
            victimKnown_ = true;
            victimAt_ = a.position;
        }
    }
}

const SeenAnimal* Bot::choose(const std::vector<SeenAnimal>& seen) {
    const SeenAnimal* best = nullptr;
    float bestScore = 0.0f;
    for (const SeenAnimal& a : seen) {
        if (a.down || a.victim) continue;
        const Track& tr = tracks_[a.body];
        const bool threat = (tr.approach > 2.0f && a.distance < 35.0f) || a.distance < 12.0f;
        if (!threat && leftAlone(spared_, a.kind, tr.first)) continue;
        if (!worthStopping(markerWanted_, threat, a.distance)) continue;
        float score = a.distance;
        if (victimKnown_) score = glm::length(a.position - victimAt_);
        if (threat) score -= 1000.0f;
        if (a.body == target_) score -= 15.0f;
        if (!best || score < bestScore) {
            best = &a;
            bestScore = score;
        }
    }
    return best;
}

bool Bot::aimPoint(const SeenAnimal& a, Vec3& at, float& radius) const {
    if (infraredLevel_) {
        const Camera* c = view_.camera();
        if (!c || !c->posterize || !a.lungsSeen) return false;
        at = a.lungs;
        radius = 0.2f;
        return true;
    }
    if (a.headSeen && (a.distance < headWithin || !a.chestSeen)) {
        at = a.head;
        radius = 0.22f;
        return true;
    }
    if (a.chestSeen) {
        at = a.chest;
        radius = 0.35f;
        return true;
    }
    return false;
}

void Bot::lookToward(Vec2 want) {
    const Vec2 pixels = aim_.dragFor(want);
    if (glm::length(pixels) < 0.05f) return;
    aim_.dragged(hands_.look(pixels));
}

bool Bot::scoped() const {
    return view_.fieldOfView() < 50.0f;
}

void Bot::keepScope(float distance) {
    if (now() - scopeTapAt_ < 1.5 || !view_.shown("Zoombtn")) return;
    if ((!scoped() && distance > scopeBeyond) || (scoped() && distance < unscopeWithin))
        if (tapButton("Zoombtn")) scopeTapAt_ = now();
}

bool Bot::hunt() {
    const std::vector<SeenAnimal> seen = view_.animals();
    updateTracks(seen);
    const SeenAnimal* a = choose(seen);
    if (trace && frame_ % 15 == 0 && !a) {
        std::string what;
        for (const SeenAnimal& s : seen)
            what += " " + s.kind + (s.down ? "(down)" : "") + (s.victim ? "(victim)" : "");
        note("  nothing to shoot among:%s", what.c_str());
    }
    if (!a) {
        if (now() - targetSeen_ > 0.8) target_ = nullptr;
        if (!target_) return false;
        // Out of sight for a moment (behind a tree, off the edge): turn to where it should be by now.
        const Track& lost = tracks_[target_];
        const Vec2 expected = lost.angles + lost.rate * static_cast<float>(now() - lost.seenAt);
        const Vec2 turn(BotAim::wrap(expected.x - view_.yaw()), expected.y - view_.pitch());
        lookToward(overdriven({view_.yaw(), view_.pitch()}, turn));
        return true;
    }
    if (a->body != target_)
        note("target %s at %.0f m (%s)", a->kind.c_str(), a->distance,
             tracks_[a->body].approach > 2.0f ? "coming" : "not coming");
    target_ = a->body;
    targetSeen_ = now();
    if (survey(*a)) return true;
    searchSteps_ = 0; // the next search starts about where this one was found
    // Shooting on the way does not mean the marker is reached: it is still wanted unless the hunter stands
    // at it (the herd it brings out is then in view).
    if (markerWanted_ && markerKnown_ && glm::length(markerAt_ - view_.eye()) < 6.0f)
        markerWanted_ = false, surveyDue_ = true;
    hands_.liftStick();
    const Track& tr = tracks_[a->body];

    Vec3 at;
    float radius = 0.3f;
    if (!aimPoint(*a, at, radius)) {
        // In the dark the shot counts only in the infrared view: switch it on once the animal is in view.
        if (infraredLevel_) {
            const Camera* c = view_.camera();
            if (c && !c->posterize && !tapButton("InfraredButton")) tapButton("RechargeButton");
        }
        at = a->chestSeen ? a->chest : a->head;
    }
    const Vec2 turn = view_.turnTo(at);
    lookToward(overdriven({view_.yaw(), view_.pitch()}, turn) + tr.rate * easeLead);
    if (!tutorialShown_) keepScope(a->distance);

    const float tolerance = glm::degrees(std::atan(radius / std::max(a->distance, 1.0f))) * 0.8f;
    const bool onIt = std::abs(turn.x) < tolerance && std::abs(turn.y) < tolerance;
    const bool ready = now() - lastShot_ >= shotInterval;
    if (frame_ % 15 == 0)
        note("  aim %s %.0f m: off %.2f %.2f (tolerance %.2f), rate %.1f %.1f, view %.0f, on animal %d, gain "
             "%.3f goal %.1f yaw %.1f",
             a->kind.c_str(), a->distance, turn.x, turn.y, tolerance, tr.rate.x, tr.rate.y,
             view_.fieldOfView(), view_.onAnimal(), aim_.gain(), aim_.goal().x, view_.yaw());
    // While the tutorial asks for another control, the fire button is locked.
    const bool fireAllowed = !tutorialShown_ || contains(tutorialStep_, "fire");
    if (onIt && ready && fireAllowed && aimPoint(*a, at, radius) && view_.onAnimal() &&
        tapButton("Shootbtn")) {
        lastShot_ = now();
        bloodBefore_ = view_.count("BloodSpray");
        note("fire at %s, %.0f m, off by %.2f %.2f degrees", a->kind.c_str(), a->distance, turn.x, turn.y);
        shotPending_ = true;
    }
    return true;
}

bool Bot::survey(const SeenAnimal& first) {
    // Where some of a kind are to be left alone only while they cross, the herd is looked over before the
    // first shot scatters it: one of that kind standing among the others is then known to belong to it.
    if (!surveyDue_ || !crossingSpared(spared_)) return false;
    if (surveyStep_ < 0) {
        const Vec2 turn = view_.turnTo(first.chest);
        surveyFrom_ = {BotAim::wrap(view_.yaw() + turn.x), view_.pitch() + turn.y};
        surveyStep_ = 0;
        surveyStepAt_ = now();
        note("look over the herd");
    }
    static constexpr float glances[] = {0.0f, 35.0f, -35.0f, 0.0f};
    if (scoped()) {
        if (now() - scopeTapAt_ > 1.5 && tapButton("Zoombtn")) scopeTapAt_ = now();
        return true;
    }
    if (now() - surveyStepAt_ > 1.2 && aim_.settled(1.0f)) {
        surveyStepAt_ = now();
        if (++surveyStep_ >= static_cast<int>(std::size(glances))) {
            surveyDue_ = false;
            surveyStep_ = -1;
            return false;
        }
    }
    lookToward({BotAim::wrap(surveyFrom_.x + glances[surveyStep_]), surveyFrom_.y});
    return true;
}

void Bot::countShots() {
    // A shot is heard; a tap the gun refused (still busy) makes no sound.
    const BotView::GunSound sound = view_.gunSound();
    const bool fresh = (sound.sounding && !lastSound_.sounding) || sound.shots > lastSound_.shots ||
                       (sound.sounding && sound.position < lastSound_.position);
    lastSound_ = sound;
    if (shotPending_ && fresh) {
        shotPending_ = false;
        ++tally_.shots;
        hitWatch_ = true;
    } else if (shotPending_ && now() - lastShot_ > 0.25) {
        // No shot: the gun is reloading its empty magazine, or still working the bolt. Wait it out.
        shotPending_ = false;
        lastShot_ = now() - shotInterval + busyWait;
        note("the gun did not fire: waiting");
    }
}

void Bot::countHits() {
    // A hit sprays blood where the shot met the animal.
    if (!hitWatch_) return;
    if (view_.count("BloodSpray") > bloodBefore_) {
        ++tally_.hits;
        hitWatch_ = false;
    } else if (now() - lastShot_ > 0.5) {
        hitWatch_ = false;
        note("the shot missed");
    }
}

void Bot::countHeadShots() {
    // The head-shot message slides in from the left edge after the shot that earned it.
    Vec2 at;
    const bool sliding = now() - lastShot_ < 0.6 && view_.text("HelpMessage") == "HeadShot" &&
                         view_.centreOf("HelpMessage", at) && at.x < 0.0f;
    if (sliding && !headShotShown_) ++tally_.headShots;
    headShotShown_ = sliding;
}

bool Bot::walkToMarker() {
    const std::vector<Vec3> seen = view_.markers();
    const Vec3 eye = view_.eye();
    for (const Vec3& m : seen)
        if (!markerKnown_ || glm::length(m - eye) < glm::length(markerAt_ - eye)) {
            markerAt_ = m;
            markerKnown_ = true;
        }
    if (!markerKnown_) return false;
    Vec2 stickAt;
    if (!view_.centreOf("JoystickBg", stickAt)) {
        hands_.liftStick();
        if (hands_.stickDown()) return true;
        markerWanted_ = false; // the stick gave way: the hunter is there
        surveyDue_ = true;
        return false;
    }
    const Vec2 turn = view_.turnTo(markerAt_);
    if (hands_.stickDown()) {
        if (now() < walkUntil_ && std::abs(turn.x) < 20.0f)
            hands_.stick(stickAt, {0.0f, 100.0f});
        else
            hands_.liftStick();
        return true;
    }
    if (std::abs(turn.x) > 4.0f || !aim_.settled(0.5f)) {
        lookToward({BotAim::wrap(view_.yaw() + turn.x), -8.0f});
        return true;
    }
    hands_.liftLook();
    hands_.stick(stickAt, {0.0f, 0.0f});
    walkUntil_ = now() + 1.5;
    note("walk to the marker %.1f m off", glm::length(markerAt_ - view_.eye()));
    return true;
}

void Bot::search() {
    // Where an animal worth a shot was seen last, first; then a sweep round in steps a glance can take in.
    // Animals to be left alone do not hold the view: they would keep it off the marker and the others.
    const Track* recent = nullptr;
    for (const auto& [body, tr] : tracks_)
        if (tr.quarry && worthStopping(markerWanted_, false, tr.distance) && now() - tr.seenAt < 4.0 &&
            (!recent || tr.seenAt > recent->seenAt))
            recent = &tr;
    if (recent && now() - recent->seenAt < 1.5) {
        lookToward(recent->angles);
        return;
    }
    if (now() >= searchStepAt_ && aim_.settled(2.0f)) {
        // Glances to either side in turn, wider each time, round to behind: what is near the way the view
        // pointed is found first. A rescue level's glances stay about the victim.
        if (searchSteps_ == 0) searchFrom_ = view_.yaw();
        float from = searchFrom_;
        int step = searchSteps_ % 8;
        if (victimKnown_) {
            const Vec3 d = victimAt_ - view_.eye();
            from = glm::degrees(std::atan2(d.x, d.z));
            step = searchSteps_ % 5;
        }
        const float side = step % 2 == 1 ? -1.0f : 1.0f;
        searchYaw_ =
            BotAim::wrap(from + side * static_cast<float>((step + 1) / 2) * (victimKnown_ ? 35.0f : 45.0f));
        ++searchSteps_;
        searchStepAt_ = now() + 1.0;
    }
    lookToward({searchYaw_, -4.0f});
}

} // namespace zeph
