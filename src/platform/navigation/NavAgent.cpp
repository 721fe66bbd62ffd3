#include "platform/navigation/NavAgent.h"

#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

// A target that jumps this far from the previous request is a new destination, planned at once; one that
// drifts this far from the planned target is re-planned from the queue.
constexpr float replanDistance = 1.0f;
// A path older than this (game seconds) is refreshed from the queue when its target has moved at all.
constexpr float replanInterval = 0.5f;
constexpr float driftEpsilon = 0.05f;
// Game code moving the object by more than this counts as a warp.
constexpr float moveEpsilon = 0.01f;
constexpr float reachEpsilon = 0.01f;
constexpr int maxSegmentsPerStep = 8;
constexpr std::size_t reservedCorners = 32;
// Where a new destination is looked for around the target.
const Vec3 destinationSearch(10.0f, 10.0f, 10.0f);

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

} // namespace

NavAgent::NavAgent(const NavAgent& other)
    : BehaviourOf<NavAgent>(other), speed(other.speed), angularSpeed(other.angularSpeed),
      acceleration(other.acceleration), stoppingDistance(other.stoppingDistance), radius(other.radius),
      height(other.height), baseOffset(other.baseOffset), stopped_(other.stopped_) {}

NavAgent::~NavAgent() {
    if (system_) system_->removeAgent(*this);
}

void NavAgent::onEnable() {
    corners_.reserve(reservedCorners);
    cornerRemaining_.reserve(reservedCorners);
    NavMesh::get().addAgent(*this);
    generation_ = 0; // attach from wherever the object stands now
    sync();
}

void NavAgent::onDisable() {
    clearPath();
    requested_ = false;
    onMesh_ = false;
    if (system_) system_->removeAgent(*this);
}

void NavAgent::clearPath() {
    corners_.clear();
    cornerRemaining_.clear();
    nextCorner_ = 0;
    velocity_ = Vec3(0.0f);
    currentSpeed_ = 0.0f;
    planned_ = false;
    planPartial_ = false;
    if (system_) system_->cancelPlan(*this);
}

void NavAgent::resetPath() {
    clearPath();
    requested_ = false;
}

float NavAgent::remainingDistance() const {
    if (nextCorner_ >= corners_.size()) return 0.0f;
    return glm::length(corners_[nextCorner_] - navPos_) + cornerRemaining_[nextCorner_];
}

void NavAgent::writePosition() {
    lastWritten_ = navPos_ + Vec3(0.0f, baseOffset, 0.0f);
    transform().setPosition(lastWritten_);
}

bool NavAgent::snapTo(const Vec3& objectPosition) {
    const float across = std::max(radius * 4.0f, 2.0f);
    const Vec3 search(across, std::max(height * 2.0f, 4.0f), across);
    Vec3 found;
    std::uint64_t ref = 0;
    onMesh_ = system_ && system_->nearest(objectPosition - Vec3(0.0f, baseOffset, 0.0f), search, found, ref);
    if (!onMesh_) {
        polyRef_ = 0;
        lastWritten_ = objectPosition; // look again only when it moves
        return false;
    }
    navPos_ = found;
    polyRef_ = ref;
    writePosition();
    return true;
}

void NavAgent::sync() {
    if (!system_ || !system_->isBaked()) {
        onMesh_ = false;
        return;
    }
    const Vec3 p = transform().position();
    const bool remeshed = generation_ != system_->generation_;
    const Vec3 d = p - lastWritten_;
    if (!remeshed && glm::dot(d, d) <= moveEpsilon * moveEpsilon) return;
    generation_ = system_->generation_;
    if (!snapTo(p)) {
        clearPath();
        return;
    }
    // From the new place the old corners may lead through walls: plan again toward the destination.
    if (requested_) {
        currentSpeed_ = 0.0f;
        if (!planned_)
            planNow(lastRequest_);
        else
            system_->queuePlan(*this);
    }
}

bool NavAgent::planNow(const Vec3& target) {
    planned_ = true;
    planPartial_ = false;
    plannedTarget_ = target;
    planTime_ = Engine::get().time();
    corners_.clear();
    cornerRemaining_.clear();
    nextCorner_ = 0;
    destination_ = target;

    Vec3 goal;
    std::uint64_t goalRef = 0;
    if (!onMesh_ || !system_->nearest(target, destinationSearch, goal, goalRef)) return false;
    bool partial = false;
    if (!system_->plan(polyRef_, navPos_, goalRef, goal, corners_, partial)) return false;
    planPartial_ = partial;
    destination_ = goal;
    cornerRemaining_.resize(corners_.size());
    float along = 0.0f;
    cornerRemaining_.back() = 0.0f;
    for (std::size_t i = corners_.size() - 1; i-- > 0;) {
        along += glm::length(corners_[i + 1] - corners_[i]);
        cornerRemaining_[i] = along;
    }
    nextCorner_ = 1; // the first corner is where the agent stands
    return true;
}

bool NavAgent::setDestination(const Vec3& target) {
    // Written so that a target that is not a number counts as moved.
    const bool jumped = !requested_ || !(glm::length(target - lastRequest_) <= replanDistance);
    requested_ = true;
    lastRequest_ = target;
    destination_ = target;
    if (!system_) return false;
    sync();
    if (!onMesh_) {
        planned_ = false; // planned once the agent is on a mesh
        return false;
    }
    if (jumped || !planned_) return planNow(target);

    const float drift = glm::length(target - plannedTarget_);
    const bool old = Engine::get().time() - planTime_ > replanInterval;
    if (!(drift <= replanDistance) || (old && (drift > driftEpsilon || planPartial_ || corners_.empty())))
        system_->queuePlan(*this);
    return hasPath();
}

bool NavAgent::warp(const Vec3& position) {
    if (!system_ || !system_->isBaked()) return false;
    resetPath();
    generation_ = system_->generation_;
    return snapTo(position);
}

void NavAgent::turnToward(const Vec3& direction, float dt) {
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    const Vec3 f = transform().forward();
    const float current = (f.x * f.x + f.z * f.z) > 1e-8f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
    const float limit = std::max(angularSpeed, 0.0f) * dt;
    const float turn = std::clamp(wrap180(wanted - current), -limit, limit);
    if (turn == 0.0f) return;
    transform().setRotation(math::angleAxis(current + turn, math::up()));
}

void NavAgent::step(float dt) {
    sync();
    velocity_ = Vec3(0.0f);
    if (!onMesh_ || dt <= 0.0f || stopped_ || nextCorner_ >= corners_.size()) return;
    if (speed <= 0.0f) {
        currentSpeed_ = 0.0f;
        return;
    }
    if (!system_->isValid(polyRef_)) {
        generation_ = 0; // re-attach next frame
        return;
    }
    const float remaining = remainingDistance();
    if (stoppingDistance > 0.0f && remaining <= stoppingDistance) {
        currentSpeed_ = 0.0f;
        return;
    }
    currentSpeed_ = math::moveTowards(currentSpeed_, speed, std::max(acceleration, 0.0f) * dt);
    float travel = std::min(currentSpeed_ * dt, remaining - stoppingDistance);
    turnToward(corners_[nextCorner_] - navPos_, dt);

    const Vec3 start = navPos_;
    for (int i = 0; i < maxSegmentsPerStep && travel > 0.0f && nextCorner_ < corners_.size(); ++i) {
        const Vec3 corner = corners_[nextCorner_];
        const float d = flatDistance(navPos_, corner);
        if (d <= travel) {
            if (!system_->moveAlong(polyRef_, navPos_, corner)) break;
            if (flatDistance(navPos_, corner) > reachEpsilon) break; // held up at an edge; go on next frame
            travel -= d;
            ++nextCorner_;
        } else {
            const Vec3 goal = navPos_ + (corner - navPos_) * (travel / d);
            system_->moveAlong(polyRef_, navPos_, goal);
            travel = 0.0f;
        }
    }
    if (nextCorner_ >= corners_.size()) currentSpeed_ = 0.0f;
    velocity_ = (navPos_ - start) / dt;
    writePosition();
}

} // namespace zeph
