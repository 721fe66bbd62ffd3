#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace zeph {

// ---- conversions ----

btVector3 toBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat fromBullet(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform toBullet(const Vec3& position, const Quat& rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}

namespace {

// Overlaps count from touching on; Bullet keeps contact points a little apart too.
constexpr btScalar touchTolerance = 1e-4f;
constexpr float minimumMass = 1e-4f;

Pose localPose(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

void compose(Pose& p, const SceneObject& parent) {
    const Transform& u = parent.transform();
    p.position = u.localPosition() + u.localRotation() * (u.localScale() * p.position);
    p.rotation = u.localRotation() * p.rotation;
    p.scale = u.localScale() * p.scale;
}

// How an object's own space maps to the world: the sums of Transform's world read-outs, done once for
// all the children of an object.
struct Frame {
    glm::mat3 linear{1.0f};
    Vec3 origin{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

glm::mat3 linearPart(const Transform& t) {
    glm::mat3 m = glm::mat3_cast(t.localRotation());
    const Vec3& s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    return m;
}

Frame frameOf(const SceneObject& o) {
    const Transform& t = o.transform();
    Frame f{linearPart(t), t.localPosition(), t.localRotation(), t.localScale()};
    for (const SceneObject* q = o.parent(); q; q = q->parent()) {
        const Transform& u = q->transform();
        const glm::mat3 m = linearPart(u);
        f.origin = u.localPosition() + m * f.origin;
        f.linear = m * f.linear;
        f.rotation = u.localRotation() * f.rotation;
        f.scale = u.localScale() * f.scale;
    }
    return f;
}

Pose poseUnder(const SceneObject& o, const Frame& parent) {
    const Transform& t = o.transform();
    return {parent.origin + parent.linear * t.localPosition(), parent.rotation * t.localRotation(),
            parent.scale * t.localScale()};
}

Pose worldPose(const SceneObject& o) {
    const SceneObject* p = o.parent();
    return p ? poseUnder(o, frameOf(*p)) : localPose(o);
}

// The pose of `o` in the space of its ancestor `base` (the ancestor's own transform left out).
Pose poseIn(const SceneObject& o, const SceneObject& base) {
    if (&o == &base) return Pose{};
    Pose p = localPose(o);
    for (const SceneObject* q = o.parent(); q && q != &base; q = q->parent())
        compose(p, *q);
    return p;
}

btTransform standaloneTransform(const ColliderHandle& h) {
    const Pose& p = h.pose;
    return toBullet(p.position + p.rotation * (p.scale * h.center + h.shapeOffset), p.rotation);
}

// A compound child in its body's frame; `bodyScale` is the body object's world scale.
btTransform childTransform(const ColliderHandle& h, const Vec3& bodyScale) {
    const Pose& p = h.pose;
    Vec3 scale = bodyScale * p.scale;
    return toBullet(bodyScale * p.position + p.rotation * (scale * h.center + h.shapeOffset), p.rotation);
}

// Bullet damps by a fraction per second; we slow by 1 / (1 + drag * dt) each fixed step.
btScalar damping(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    const double dt = Engine::fixedDeltaTime;
    double kept = std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - kept, 0.0, 1.0));
}

BulletOwner ownerOf(const btCollisionObject* o) {
    return static_cast<BulletOwner>(o->getUserIndex());
}

const ColliderHandle* colliderHandle(const btCollisionObject* o) {
    return ownerOf(o) == BulletOwner::collider ? static_cast<const ColliderHandle*>(o->getUserPointer())
                                               : nullptr;
}

bool isTriggerObject(const btCollisionObject* o) {
    const ColliderHandle* h = colliderHandle(o);
    return h && h->trigger;
}

// The body a Bullet object belongs to, and the scene object it stands for.
const BodyHandle* bodyOf(const btCollisionObject* o) {
    switch (ownerOf(o)) {
    case BulletOwner::collider:
        return static_cast<const ColliderHandle*>(o->getUserPointer())->owner;
    case BulletOwner::body:
        return static_cast<const BodyHandle*>(o->getUserPointer());
    default:
        return nullptr;
    }
}

// The collider a hit on a Bullet object names; `child` is the compound child index for bodies.
Collider* colliderAt(const btCollisionObject* o, int child) {
    switch (ownerOf(o)) {
    case BulletOwner::collider:
        return static_cast<const ColliderHandle*>(o->getUserPointer())->collider;
    case BulletOwner::body: {
        const auto* b = static_cast<const BodyHandle*>(o->getUserPointer());
        if (child >= 0 && child < static_cast<int>(b->children.size())) return b->children[child]->collider;
        return b->children.size() == 1 ? b->children.front()->collider : nullptr;
    }
    default:
        return nullptr;
    }
}

bool inMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1) != 0;
}

// A sphere trigger against a triangle mesh or height field only needs to know whether it touches any
// triangle: Bullet's own sphere-triangle test, stopping at the first triangle touched, without keeping
// contacts from step to step. The thousands of leg triggers standing on the ground make this pair the
// most common one by far.
class SphereTriggerOnTriangles : public btCollisionAlgorithm {
public:
    SphereTriggerOnTriangles(const btCollisionAlgorithmConstructionInfo& ci, bool sphereSecond)
        : btCollisionAlgorithm(ci), sphereSecond_(sphereSecond) {}
    ~SphereTriggerOnTriangles() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* sphereWrap = sphereSecond_ ? b : a;
        const btCollisionObjectWrapper* meshWrap = sphereSecond_ ? a : b;
        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        result->setPersistentManifold(manifold_);
        const btTransform& meshPose = meshWrap->getWorldTransform();
        Touch touch(
            const_cast<btSphereShape*>(static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())),
            meshPose.invXform(sphereWrap->getWorldTransform().getOrigin()));
        // A sphere that sank `depth` into a triangle of a mesh that has not moved still touches it until its
        // centre has moved that far: keep the contact found then.
        if (touching_ && meshPose == meshPose_ && (touch.centre - centre_).length() < -depth_ - 1e-4f) return;
        manifold_->clearManifold();
        touching_ = false;
        const btVector3 reach(touch.radius, touch.radius, touch.radius);
        static_cast<const btConcaveShape*>(meshWrap->getCollisionShape())
            ->processAllTriangles(&touch, touch.centre - reach, touch.centre + reach);
        if (!touch.found) return;
        touching_ = true;
        meshPose_ = meshPose;
        centre_ = touch.centre;
        depth_ = touch.depth;
        const btVector3 normal = meshPose.getBasis() * touch.normal; // from the triangle towards the sphere
        const btVector3 onMesh = meshPose * touch.point;
        if (sphereSecond_)
            result->addContactPoint(-normal, onMesh + normal * touch.depth, touch.depth);
        else
            result->addContactPoint(normal, onMesh, touch.depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    // Picks this algorithm for triggers and Bullet's usual one for everything else.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* usual = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            const btCollisionObjectWrapper* sphere = m_swapped ? b : a;
            if (!isTriggerObject(sphere->getCollisionObject()))
                return usual->CreateCollisionAlgorithm(ci, a, b);
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereTriggerOnTriangles));
            return new (memory) SphereTriggerOnTriangles(ci, m_swapped);
        }
    };

private:
    struct Touch : btTriangleCallback {
        btSphereShape* sphere;
        btVector3 centre; // in the mesh's space
        btScalar radius;
        bool found = false;
        btVector3 point, normal;
        btScalar depth = 0;
        Touch(btSphereShape* s, const btVector3& c) : sphere(s), centre(c), radius(s->getRadius()) {}
        void processTriangle(btVector3* corners, int, int) override {
            if (found) return;
            btTriangleShape triangle(corners[0], corners[1], corners[2]);
            SphereTriangleDetector detector(sphere, &triangle, 0);
            btScalar timeOfImpact;
            found = detector.collide(centre, point, normal, depth, timeOfImpact, 0);
        }
    };

    btPersistentManifold* manifold_ = nullptr;
    bool sphereSecond_;
    bool touching_ = false; // at the last test, with:
    btTransform meshPose_;
    btVector3 centre_;
    btScalar depth_ = 0;
};

struct Configuration : btDefaultCollisionConfiguration {
    SphereTriggerOnTriangles::CreateFunc sphereFirst, sphereSecond;
    Configuration() {
        sphereSecond.m_swapped = true;
        sphereFirst.usual = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(
            SPHERE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE);
        sphereSecond.usual = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(
            TERRAIN_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
    }
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int a, int b) override {
        if (a == SPHERE_SHAPE_PROXYTYPE && btBroadphaseProxy::isConcave(b)) return &sphereFirst;
        if (b == SPHERE_SHAPE_PROXYTYPE && btBroadphaseProxy::isConcave(a)) return &sphereSecond;
        return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(a, b);
    }
};

// Triggers (and the colliders moved by their objects) rest in Bullet's terms, so that its step does not
// recompute their bounds; we do that when they move. Triggers are still tested against everything.
struct Dispatcher : btCollisionDispatcher {
    int stamp = 0; // the step now being run
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (isTriggerObject(a) || isTriggerObject(b)) return a->checkCollideWith(b) && b->checkCollideWith(a);
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// A pair neither of whose objects moved since its last test keeps the contacts it has.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const int stamp = static_cast<Dispatcher&>(dispatcher).stamp;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (pair.m_algorithm && a->getUserIndex2() < stamp && b->getUserIndex2() < stamp) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool isAncestorOf(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* o = b.parent(); o; o = o->parent())
        if (o == &a) return true;
    return false;
}

// Parts of one rig: the same object, an object and its descendants, or children of one parent.
bool sameRig(const SceneObject& a, const SceneObject& b) {
    return &a == &b || (a.parent() && a.parent() == b.parent()) || isAncestorOf(a, b) || isAncestorOf(b, a);
}

// Parts of one body never meet. A trigger does not report the colliders of its own rig (an animal's
// legs do not touch its trunk); solid colliders meet whatever their places in the hierarchy.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyHandle* ba = bodyOf(a);
        if (ba && ba == bodyOf(b)) return false;
        if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & groups::trigger)) return true;
        const ColliderHandle* ca = colliderHandle(a);
        const ColliderHandle* cb = colliderHandle(b);
        const SceneObject* oa = ca          ? &ca->collider->object()
                                : bodyOf(a) ? &bodyOf(a)->body->object()
                                            : nullptr;
        const SceneObject* ob = cb          ? &cb->collider->object()
                                : bodyOf(b) ? &bodyOf(b)->body->object()
                                            : nullptr;
        return !(oa && ob && sameRig(*oa, *ob));
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    int layerMask;
    Collider* collider = nullptr;
    int accepted = 0; // hits taken, so that the caller sees which object gave the nearest
    RayCallback(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & groups::solid)) return false;
        const ColliderHandle* h =
            colliderHandle(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !h || inMask(h->collider->object().layer, layerMask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderAt(r.m_collisionObject, child);
        if (!c || !inMask(c->object().layer, layerMask)) return m_closestHitFraction;
        collider = c;
        ++accepted;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// An object whose bounds the ray crosses: how far along the ray it starts (metres) and where the
// broadphase met it.
struct RayCandidate {
    btScalar entry;
    int order;
    btCollisionObject* object;
};

// Bounds are widened by this much before a candidate is kept or the search stops, so that rounding in
// the box test never drops an object whose shape the ray does touch.
constexpr btScalar rayBoundsSlack = 0.01f;

// Collects, from the broadphase, the objects a ray may hit, with the distance at which the ray enters
// each one's current bounds. The tree walk is Bullet's own, set up as its world's ray test sets it up.
struct RayCandidates : btBroadphaseRayCallback {
    const RayCallback& filter;
    btVector3 from;
    std::vector<RayCandidate>& out;
    int seen = 0;

    RayCandidates(const RayCallback& f, const btVector3& rayFrom, const btVector3& rayTo,
                  std::vector<RayCandidate>& list)
        : filter(f), from(rayFrom), out(list) {
        btVector3 dir = rayTo - rayFrom;
        dir.normalize();
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] =
                dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < btScalar(0);
        }
        m_lambda_max = dir.dot(rayTo - rayFrom);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const int order = seen++;
        if (!filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Where the object is now: a dynamic body's leaf in the tree may still hold its pose of the last
        // step, and it is tested where it is now.
        btVector3 bounds[2];
        o->getCollisionShape()->getAabb(o->getWorldTransform(), bounds[0], bounds[1]);
        const btVector3 slack(rayBoundsSlack, rayBoundsSlack, rayBoundsSlack);
        bounds[0] -= slack;
        bounds[1] += slack;
        btScalar entry = 0;
        if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, entry, 0, m_lambda_max)) return true;
        out.push_back({std::max(entry, btScalar(0)), order, o});
        return true;
    }
};

// What Bullet's world ray test does with a height field's triangles: the hit goes to the result with
// the normal in world space. The fraction is of the whole ray, whichever part of it is walked.
struct HeightFieldHits : btTriangleRaycastCallback {
    RayCallback& result;
    const btCollisionObject* object;
    btMatrix3x3 basis;
    HeightFieldHits(const btVector3& fromLocal, const btVector3& toLocal, RayCallback& r,
                    const btCollisionObject* o)
        : btTriangleRaycastCallback(fromLocal, toLocal, r.m_flags), result(r), object(o),
          basis(o->getWorldTransform().getBasis()) {
        m_hitFraction = r.m_closestHitFraction;
    }
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult r(object, &info, basis * normalLocal, fraction);
        return result.addSingleResult(r, true);
    }
};

// A height field walked along the ray a stretch at a time, in step with the other objects: its cells
// beyond the nearest hit so far cannot hold a nearer one. Stretches overlap a little, so that a cell on
// the seam is walked from both sides.
class HeightFieldWalk {
public:
    HeightFieldWalk(const RayCandidate& c, const btVector3& from, const btVector3& to, btScalar length,
                    RayCallback& cb)
        : order_(c.order),
          field_(*static_cast<const btHeightfieldTerrainShape*>(c.object->getCollisionShape())),
          fromLocal_(c.object->getWorldTransform().inverse() * from),
          endLocal_(c.object->getWorldTransform().inverse() * to), length_(length),
          hits_(fromLocal_, endLocal_, cb, c.object) {}

    int order() const { return order_; }
    bool done() const { return walked_ >= length_; }

    // Walks on to at least `upTo` metres; `hitFraction` is the fraction a hit must be under to be taken.
    void walkTo(btScalar upTo, btScalar hitFraction) {
        constexpr btScalar overlap = 0.5f; // metres
        hits_.m_hitFraction = hitFraction;
        while (walked_ < upTo && walked_ < length_) {
            const btScalar end = std::min(length_, std::max(upTo, walked_ + stretch_));
            const btScalar a = std::max(btScalar(0), walked_ - overlap) / length_;
            const btScalar b = end >= length_ ? btScalar(1) : (end + overlap) / length_;
            field_.performRaycast(&hits_, fromLocal_.lerp(endLocal_, a),
                                  b >= 1 ? endLocal_ : fromLocal_.lerp(endLocal_, b));
            walked_ = end;
            stretch_ *= 2;
        }
    }

private:
    int order_;
    const btHeightfieldTerrainShape& field_;
    btVector3 fromLocal_, endLocal_;
    btScalar length_;
    HeightFieldHits hits_;
    btScalar walked_ = 0, stretch_ = 32.0f;
};

// The result of Bullet's btCollisionWorld::rayTest, for less. That test runs the narrow phase on every
// object whose leaf the ray crosses, over the ray's whole length, in the order of the tree; a long ray
// across a herd tests every animal on the way, even those behind the one it hits, and walks the ground
// to its far side. Here the same objects are tested nearest first, and the search stops at the first one
// that starts beyond the nearest hit. Bullet keeps the first of equally near hits in its order; so does
// this: a hit as near as the nearest one so far replaces it when its object came earlier in the tree.
void nearestAlong(btBroadphaseInterface& broadphase, std::vector<RayCandidate>& candidates,
                  std::vector<HeightFieldWalk>& fields, const btVector3& from, const btVector3& to,
                  RayCallback& cb) {
    candidates.clear();
    fields.clear();
    RayCandidates collect(cb, from, to, candidates);
    broadphase.rayTest(from, to, collect);
    std::sort(candidates.begin(), candidates.end(), [](const RayCandidate& a, const RayCandidate& b) {
        return a.entry < b.entry || (a.entry == b.entry && a.order < b.order);
    });
    btTransform rayFrom, rayTo;
    rayFrom.setIdentity();
    rayFrom.setOrigin(from);
    rayTo.setIdentity();
    rayTo.setOrigin(to);
    const btScalar length = collect.m_lambda_max;
    int winner = -1;
    // Runs one test of the object at `order`, with the bar a hit must pass.
    auto test = [&](int order, auto&& run) {
        const btScalar kept = cb.m_closestHitFraction;
        const bool earlier = cb.hasHit() && order < winner;
        const btScalar bar = earlier ? std::nextafter(kept, btScalar(2)) : kept;
        cb.m_closestHitFraction = bar;
        const int before = cb.accepted;
        run(bar);
        if (cb.accepted != before)
            winner = order;
        else
            cb.m_closestHitFraction = kept;
    };
    auto nearest = [&] { return cb.hasHit() ? cb.m_closestHitFraction * length : length; };
    auto walkFields = [&](btScalar upTo) {
        for (HeightFieldWalk& f : fields)
            test(f.order(), [&](btScalar bar) { f.walkTo(std::min(upTo, nearest() + rayBoundsSlack), bar); });
    };
    for (const RayCandidate& c : candidates) {
        walkFields(c.entry);
        if (cb.hasHit() && c.entry > nearest() + rayBoundsSlack) break;
        if (c.object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
            fields.emplace_back(c, from, to, length, cb);
            continue;
        }
        test(c.order, [&](btScalar) {
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, c.object, c.object->getCollisionShape(),
                                            c.object->getWorldTransform(), cb);
        });
    }
    walkFields(length);
}

struct TriggerContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<const btCollisionObject*>& found;
    TriggerContacts(const btCollisionObject* s, std::vector<const btCollisionObject*>& out)
        : self(s), found(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & groups::trigger) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() <= touchTolerance) {
            const btCollisionObject* other =
                a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
            if (found.empty() || found.back() != other) found.push_back(other);
        }
        return 0;
    }
};

} // namespace

struct PhysicsWorld::Bullet {
    Configuration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<const btCollisionObject*> touched; // scratch for character overlaps
    std::vector<RayCandidate> rayCandidates;       // scratch for ray casts
    std::vector<HeightFieldWalk> heightFields;

    Bullet() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(nearCallback);
        world.setForceUpdateAllAabbs(false);
        // Leaves stretched ahead of moving objects are refitted less often; thousands of animals move.
        broadphase.setVelocityPrediction(1.0f);
    }
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
    bt_->world.setGravity(toBullet(gravity_));
    slots_.reserve(1024);
    slots_.emplace_back();
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered keeps its record; only the Bullet world goes.
    btDiscreteDynamicsWorld& w = bt_->world;
    for (ColliderHandle* h : standalone_) {
        if (!h) continue;
        w.removeCollisionObject(h->object.get());
        h->world = nullptr;
        h->owner = nullptr;
    }
    for (BodyHandle* b : bodies_) {
        for (ColliderHandle* c : b->children) {
            c->world = nullptr;
            c->owner = nullptr;
            c->inCompound = false;
        }
        b->children.clear();
        w.removeRigidBody(b->rigid.get());
        b->world = nullptr;
    }
    for (CharacterHandle* c : characters_) {
        if (c->inWorld) w.removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->world = nullptr;
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return bt_->world;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    bt_->world.setGravity(toBullet(g));
    for (BodyHandle* b : bodies_)
        if (b->gravity && !b->kinematic) b->rigid->activate();
}

// ---- the step ----

void PhysicsWorld::fixedStep(float dt) {
    syncTransforms();
    bt_->dispatcher.stamp = pendingStamp();
    if (std::any_of(bodies_.begin(), bodies_.end(), [](const BodyHandle* b) { return !b->kinematic; })) {
        bt_->world.stepSimulation(dt, 0, dt);
    } else {
        // Nothing to integrate: only the contacts, for the triggers. Kinematic bodies still learn their
        // velocity from how far they were moved.
        for (BodyHandle* b : bodies_)
            b->rigid->saveKinematicState(dt);
        bt_->world.performDiscreteCollisionDetection();
    }
    const std::uint64_t stepped = step_++;
    writeBack();
    collectOverlaps(stepped);
    compareOverlaps();
    deliverEvents();
}

void PhysicsWorld::syncTransforms() {
    lastSyncFrame_ = Engine::exists() ? Engine::get().frameCount() : -1;
    btDiscreteDynamicsWorld& w = bt_->world;
    redo_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        syncBody(*bodies_[i]);

    const int stamp = pendingStamp();
    // Colliders are listed in the order they were enabled, mostly an object's and then its children's:
    // keep the last parent's frame at hand for its children (the same sums as worldPose).
    compactStandalone();
    const SceneObject* last = nullptr;
    const SceneObject* framed = nullptr;
    Frame frame;
    Pose pose;
    const std::size_t n = standalone_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The records, colliders and objects lie all over the heap: fetch a few ahead, one link at a time.
        if (i + 6 < n) __builtin_prefetch(standalone_[i + 6]);
        if (i + 4 < n) __builtin_prefetch(standalone_[i + 4]->collider);
        if (i + 2 < n) {
            const SceneObject& ahead = standalone_[i + 2]->collider->object();
            __builtin_prefetch(&ahead.transform());
            if (ahead.parent()) __builtin_prefetch(&ahead.parent()->transform());
        }
        ColliderHandle* h = standalone_[i];
        const Collider& c = *h->collider;
        const SceneObject& o = c.object();
        if (&o != last) {
            last = &o;
            if (const SceneObject* p = o.parent()) {
                if (p != framed) {
                    frame = frameOf(*p);
                    framed = p;
                }
                pose = poseUnder(o, frame);
            } else {
                pose = localPose(o);
            }
        }
        if (c.isTrigger != h->trigger || pose.scale != h->pose.scale) {
            redo_.push_back(h);
            continue;
        }
        if (pose == h->pose && c.center == h->center) continue;
        h->pose = pose;
        h->center = c.center;
        h->object->setWorldTransform(standaloneTransform(*h));
        w.updateSingleAabb(h->object.get());
        h->object->setUserIndex2(stamp);
    }
    for (std::size_t i = 0; i < redo_.size(); ++i) {
        ColliderHandle* h = redo_[i];
        Collider& c = *h->collider;
        if (c.isTrigger != h->trigger) {
            // A collider that becomes (or stops being) a trigger leaves and comes back as the other kind.
            removeCollider(c);
            addCollider(c);
        } else {
            rebuildShape(*h, worldPose(c.object()).scale);
        }
    }

    for (CharacterHandle* ch : characters_) {
        if (!ch->inWorld) continue;
        ch->controller->refreshShape();
        ch->object->setWorldTransform(
            toBullet(ch->controller->capsuleCentre(), Quat(1.0f, 0.0f, 0.0f, 0.0f)));
        w.updateSingleAabb(ch->object.get());
        ch->object->setUserIndex2(stamp);
    }
}

void PhysicsWorld::syncBody(BodyHandle& b) {
    RigidBody& body = *b.body;
    if (body.isKinematic != b.kinematic || body.useGravity != b.gravity || body.mass != b.mass ||
        body.drag != b.drag || body.angularDrag != b.angularDrag)
        applyBodySettings(b);

    const int stamp = pendingStamp();
    const Pose pose = worldPose(body.object());
    bool rebuild = pose.scale != b.pose.scale;
    bool moved = false;
    if (!(pose == b.pose)) {
        b.pose = pose;
        b.placedPosition = pose.position;
        b.placedRotation = pose.rotation;
        btTransform t = toBullet(pose.position, pose.rotation);
        b.rigid->setWorldTransform(t);
        if (!b.kinematic) {
            // Moved by hand: the body is put there and keeps its velocity.
            b.rigid->setInterpolationWorldTransform(t);
            b.rigid->activate();
        }
        moved = true;
    }

    bool childMoved = false;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderHandle& h = *b.children[i];
        const Collider& c = *h.collider;
        if (c.isTrigger != h.trigger) {
            redo_.push_back(&h);
            continue;
        }
        Pose rel = poseIn(c.object(), body.object());
        if (rel == h.pose && c.center == h.center) continue;
        if (rel.scale != h.pose.scale) rebuild = true;
        h.pose = rel;
        h.center = c.center;
        if (!rebuild)
            b.compound->updateChildTransform(static_cast<int>(i), childTransform(h, pose.scale), false);
        childMoved = true;
    }
    if (rebuild) {
        for (ColliderHandle* h : b.children) {
            Vec3 scale = pose.scale * h->pose.scale;
            if (auto shape = h->collider->makeShape(scale)) {
                h->shape = std::move(shape);
                h->shapeOffset = h->collider->shapeOffset(scale);
            }
        }
        rebuildCompound(b);
        return;
    }
    if (childMoved) b.compound->recalculateLocalAabb();
    if (moved || childMoved) {
        bt_->world.updateSingleAabb(b.rigid.get());
        b.rigid->setUserIndex2(stamp);
    }
}

void PhysicsWorld::writeBack() {
    const int stamp = pendingStamp();
    for (BodyHandle* b : bodies_) {
        if (b->kinematic) continue;
        const btTransform& t = b->rigid->getWorldTransform();
        const Vec3 position = fromBullet(t.getOrigin());
        const Quat rotation = fromBullet(t.getRotation());
        // Bodies at rest leave their objects alone.
        if (position == b->placedPosition && rotation == b->placedRotation) continue;
        b->placedPosition = position;
        b->placedRotation = rotation;
        Transform& tr = b->body->object().transform();
        tr.setPosition(position);
        tr.setRotation(rotation);
        // Keep what the object reads back, so that the next sync sees no hand-made move.
        b->pose = worldPose(b->body->object());
        b->rigid->setUserIndex2(stamp);
    }
}

// ---- colliders ----

void PhysicsWorld::addCollider(Collider& c) {
    if (!c.handle_) c.handle_ = std::make_unique<ColliderHandle>();
    ColliderHandle& h = *c.handle_;
    if (h.world) return;
    const Pose pose = worldPose(c.object());
    auto shape = c.makeShape(pose.scale);
    if (!shape) return;
    h.collider = &c;
    h.shape = std::move(shape);
    h.shapeOffset = c.shapeOffset(pose.scale);
    h.trigger = c.isTrigger;
    h.center = c.center;
    h.world = this;
    h.slot = allocateSlot(&c, nullptr, c.lifeToken());
    ++colliderCount_;

    BodyHandle* body = nearestBody(c.object());
    h.owner = body;
    if (body && !h.trigger && !c.isStaticOnly()) {
        h.inCompound = true;
        h.pose = poseIn(c.object(), body->body->object());
        body->children.push_back(&h);
        rebuildCompound(*body);
    } else {
        h.pose = pose;
        addStandalone(h);
    }
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.handle_ || c.handle_->world != this) return;
    ColliderHandle& h = *c.handle_;
    if (h.inCompound) {
        BodyHandle& body = *h.owner;
        std::erase(body.children, &h);
        h.inCompound = false;
        rebuildCompound(body);
    } else {
        removeStandalone(h);
    }
    leaveSlot(h.slot);
    h.slot = 0;
    h.world = nullptr;
    h.owner = nullptr;
    h.shape.reset();
    --colliderCount_;
}

void PhysicsWorld::addStandalone(ColliderHandle& h) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(h.shape.get());
    o->setUserPointer(&h);
    o->setUserIndex(static_cast<int>(BulletOwner::collider));
    o->setUserIndex2(pendingStamp());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (h.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setActivationState(ISLAND_SLEEPING);
    o->setWorldTransform(standaloneTransform(h));
    const int group = h.trigger ? groups::trigger : groups::staticCollider;
    const int mask = h.trigger ? groups::solid : groups::dynamicBody | groups::trigger;
    bt_->world.addCollisionObject(o.get(), group, mask);
    h.object = std::move(o);
    h.index = static_cast<int>(standalone_.size());
    standalone_.push_back(&h);
}

void PhysicsWorld::removeStandalone(ColliderHandle& h) {
    if (!h.object) return;
    bt_->world.removeCollisionObject(h.object.get());
    h.object.reset();
    // Leave a hole, so that the list keeps the order colliders came in (an animal's side by side).
    standalone_[static_cast<std::size_t>(h.index)] = nullptr;
    ++holes_;
    h.index = -1;
}

void PhysicsWorld::compactStandalone() {
    if (holes_ == 0) return;
    std::erase(standalone_, nullptr);
    for (std::size_t i = 0; i < standalone_.size(); ++i)
        standalone_[i]->index = static_cast<int>(i);
    holes_ = 0;
}

void PhysicsWorld::rebuildShape(ColliderHandle& h, const Vec3& scale) {
    auto shape = h.collider->makeShape(scale);
    if (!shape) return;
    h.shapeOffset = h.collider->shapeOffset(scale);
    if (h.inCompound) {
        h.shape = std::move(shape);
        rebuildCompound(*h.owner);
        return;
    }
    // A new shape needs fresh pairs: take the object out and put it back.
    removeStandalone(h);
    h.shape = std::move(shape);
    h.pose = worldPose(h.collider->object());
    h.center = h.collider->center;
    addStandalone(h);
}

BodyHandle* PhysicsWorld::nearestBody(const SceneObject& o) const {
    for (const SceneObject* s = &o; s; s = s->parent())
        if (RigidBody* b = s->get<RigidBody>(); b && b->handle_ && b->handle_->world == this)
            return b->handle_.get();
    return nullptr;
}

void PhysicsWorld::reattach(ColliderHandle& h, std::vector<BodyHandle*>& changed) {
    BodyHandle* target = nearestBody(h.collider->object());
    const bool joins = target && !h.trigger && !h.collider->isStaticOnly();
    if (h.inCompound) {
        if (joins && h.owner == target) return;
        std::erase(h.owner->children, &h);
        changed.push_back(h.owner);
        h.inCompound = false;
    } else if (h.object) {
        if (!joins && h.owner == target) return;
        removeStandalone(h);
    }
    h.owner = target;
    if (joins) {
        h.inCompound = true;
        h.pose = poseIn(h.collider->object(), target->body->object());
        target->children.push_back(&h);
        changed.push_back(target);
    } else {
        h.pose = worldPose(h.collider->object());
        addStandalone(h);
    }
}

// ---- bodies ----

void PhysicsWorld::addBody(RigidBody& body) {
    if (!body.handle_) body.handle_ = std::make_unique<BodyHandle>();
    BodyHandle& b = *body.handle_;
    if (b.world) return;
    b.world = this;
    b.body = &body;
    b.pose = worldPose(body.object());
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.empty.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(static_cast<int>(BulletOwner::body));
    b.placedPosition = b.pose.position;
    b.placedRotation = b.pose.rotation;
    const btTransform t = toBullet(b.pose.position, b.pose.rotation);
    b.rigid->setWorldTransform(t);
    b.rigid->setInterpolationWorldTransform(t);
    b.index = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);

    // The colliders already there become the body's shape.
    changedBodies_.clear();
    for (Collider* c : body.object().getAllInChildren<Collider>())
        if (c->handle_ && c->handle_->world == this && nearestBody(c->object()) == &b)
            reattach(*c->handle_, changedBodies_);
    std::vector<BodyHandle*> changed;
    changed.swap(changedBodies_);
    rebuildCompound(b); // joins the world
    for (BodyHandle* other : changed)
        if (other != &b) rebuildCompound(*other);
    if (!b.kinematic) {
        b.rigid->setLinearVelocity(toBullet(body.velocity_));
        b.rigid->setAngularVelocity(toBullet(body.angularVelocity_));
    }
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (!body.handle_ || body.handle_->world != this) return;
    BodyHandle& b = *body.handle_;
    body.velocity_ = fromBullet(b.rigid->getLinearVelocity());
    body.angularVelocity_ = fromBullet(b.rigid->getAngularVelocity());
    if (b.rigid->isInWorld()) bt_->world.removeRigidBody(b.rigid.get());
    BodyHandle* moved = bodies_.back();
    bodies_[static_cast<std::size_t>(b.index)] = moved;
    moved->index = b.index;
    bodies_.pop_back();
    b.index = -1;
    b.world = nullptr;

    // Its colliders go to the next body up, or become static.
    std::vector<ColliderHandle*> released;
    released.swap(b.children);
    for (ColliderHandle* h : released) {
        h->inCompound = false;
        h->owner = nullptr;
    }
    for (ColliderHandle* h : standalone_)
        if (h && h->owner == &b) released.push_back(h);
    std::vector<BodyHandle*> changed;
    for (ColliderHandle* h : released) {
        if (h->object) removeStandalone(*h);
        h->owner = nullptr;
        reattach(*h, changed);
    }
    for (BodyHandle* other : changed)
        rebuildCompound(*other);
    b.rigid.reset();
    b.compound.reset();
}

void PhysicsWorld::rebuildCompound(BodyHandle& b) {
    if (b.world != this) return;
    btDiscreteDynamicsWorld& w = bt_->world;
    if (b.rigid->isInWorld()) w.removeRigidBody(b.rigid.get());
    std::unique_ptr<btCompoundShape> compound;
    if (!b.children.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (ColliderHandle* h : b.children)
            compound->addChildShape(childTransform(*h, b.pose.scale), h->shape.get());
        b.rigid->setCollisionShape(compound.get());
    } else {
        b.rigid->setCollisionShape(b.empty.get());
    }
    b.compound = std::move(compound);
    applyBodySettings(b);
}

void PhysicsWorld::applyBodySettings(BodyHandle& b) {
    btDiscreteDynamicsWorld& w = bt_->world;
    btRigidBody& r = *b.rigid;
    if (r.isInWorld()) w.removeRigidBody(&r);
    const RigidBody& body = *b.body;
    const bool wasKinematic = b.kinematic;
    b.kinematic = body.isKinematic;
    b.gravity = body.useGravity;
    b.mass = body.mass;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;

    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const btScalar m = std::max(body.mass, minimumMass);
        btVector3 inertia(0, 0, 0);
        if (b.compound)
            b.compound->calculateLocalInertia(m, inertia);
        else
            inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m); // a half-metre ball; it touches nothing anyway
        r.setCollisionFlags(flags);
        r.setMassProps(m, inertia);
        r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
        if (wasKinematic) {
            // A body let go starts at rest.
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    r.updateInertiaTensor();
    r.setDamping(damping(body.drag), damping(body.angularDrag));
    if (b.gravity) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(toBullet(gravity_));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    const int group = b.kinematic ? groups::kinematicBody : groups::dynamicBody;
    const int mask = b.kinematic ? groups::dynamicBody | groups::trigger
                                 : groups::solid | groups::trigger | groups::character;
    r.setUserIndex2(pendingStamp());
    w.addRigidBody(&r, group, mask);
}

// ---- character controllers ----

void PhysicsWorld::addCharacter(CharacterController& c) {
    if (!c.handle_) c.handle_ = std::make_unique<CharacterHandle>();
    CharacterHandle& h = *c.handle_;
    h.controller = &c;
    h.world = this;
    if (h.index < 0) {
        h.index = static_cast<int>(characters_.size());
        characters_.push_back(&h);
    }
    if (!h.slot) h.slot = allocateSlot(nullptr, &c, c.lifeToken());
    c.refreshShape();
    h.object->setWorldTransform(toBullet(c.capsuleCentre(), Quat(1.0f, 0.0f, 0.0f, 0.0f)));
    h.object->setUserIndex2(pendingStamp());
    if (!h.inWorld) {
        bt_->world.addCollisionObject(h.object.get(), groups::character, groups::dynamicBody);
        h.inWorld = true;
    }
}

void PhysicsWorld::removeCharacter(CharacterController& c, bool destroyed) {
    if (!c.handle_ || c.handle_->world != this) return;
    CharacterHandle& h = *c.handle_;
    if (h.inWorld) {
        bt_->world.removeCollisionObject(h.object.get());
        h.inWorld = false;
    }
    if (!destroyed) return;
    CharacterHandle* moved = characters_.back();
    characters_[static_cast<std::size_t>(h.index)] = moved;
    moved->index = h.index;
    characters_.pop_back();
    h.index = -1;
    leaveSlot(h.slot);
    h.slot = 0;
    h.world = nullptr;
}

void PhysicsWorld::characterMoved(CharacterHandle& h) {
    h.movedForStep = step_;
    h.object->setWorldTransform(toBullet(h.controller->capsuleCentre(), Quat(1.0f, 0.0f, 0.0f, 0.0f)));
    h.object->setUserIndex2(pendingStamp());
    if (h.inWorld) bt_->world.updateSingleAabb(h.object.get());
}

// ---- ray casts ----

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance,
                           int layerMask) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    if (Engine::exists() && Engine::get().frameCount() != lastSyncFrame_) syncTransforms();
    const Vec3 dir = direction / length;
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // As far as the farthest corner of everything in the world.
        btVector3 lo, hi;
        bt_->broadphase.getBroadphaseAabb(lo, hi);
        const Vec3 a = fromBullet(lo), b = fromBullet(hi);
        Vec3 farthest = glm::max(glm::abs(a - origin), glm::abs(b - origin));
        reach = glm::length(farthest) + 1.0f;
    }
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + dir * reach);
    RayCallback cb(from, to, layerMask);
    // The default ray test against convex shapes is off by millimetres; the GJK cast is exact enough to aim.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    nearestAlong(bt_->broadphase, bt_->rayCandidates, bt_->heightFields, from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.collider = cb.collider;
    hit.object = &cb.collider->hitObject();
    hit.point = fromBullet(cb.m_hitPointWorld);
    const Vec3 n = fromBullet(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : -dir;
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

// ---- triggers ----

std::uint32_t PhysicsWorld::allocateSlot(Collider* c, CharacterController* ch, std::weak_ptr<char> alive) {
    std::uint32_t s;
    if (!freeSlots_.empty()) {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        s = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[s] = Slot{c, ch, std::move(alive), true};
    return s;
}

void PhysicsWorld::leaveSlot(std::uint32_t slot) {
    if (slot) leaving_.push_back(slot);
}

std::uint32_t PhysicsWorld::slotOf(const btCollisionObject* o, int childIndex) const {
    switch (ownerOf(o)) {
    case BulletOwner::collider:
        return static_cast<const ColliderHandle*>(o->getUserPointer())->slot;
    case BulletOwner::body: {
        Collider* c = colliderAt(o, childIndex);
        return c && c->handle_ ? c->handle_->slot : 0;
    }
    case BulletOwner::character:
        return static_cast<const CharacterHandle*>(o->getUserPointer())->slot;
    case BulletOwner::none:
        break;
    }
    return 0;
}

void PhysicsWorld::collectOverlaps(std::uint64_t stepped) {
    freeing_.swap(leaving_);
    current_.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool ta = isTriggerObject(a);
        if (ta == isTriggerObject(b)) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > touchTolerance) continue;
            const std::uint32_t sa = slotOf(a, p.m_index0);
            const std::uint32_t sb = slotOf(b, p.m_index1);
            if (sa && sb) current_.push_back(ta ? Pair{sa, sb} : Pair{sb, sa});
            break;
        }
    }
    for (CharacterHandle* ch : characters_) {
        if (!ch->slot) continue;
        if (ch->inWorld || ch->movedForStep == stepped) {
            collectCharacterOverlaps(*ch);
        } else {
            // Disabled through a whole step: it has left its triggers.
            freeing_.push_back(ch->slot);
            ch->slot = 0;
        }
    }
}

void PhysicsWorld::collectCharacterOverlaps(CharacterHandle& h) {
    if (!h.inWorld) {
        h.object->setWorldTransform(toBullet(h.controller->capsuleCentre(), Quat(1.0f, 0.0f, 0.0f, 0.0f)));
    }
    auto& found = bt_->touched;
    found.clear();
    TriggerContacts cb(h.object.get(), found);
    cb.m_collisionFilterGroup = groups::character;
    cb.m_collisionFilterMask = groups::trigger;
    bt_->world.contactTest(h.object.get(), cb);
    for (const btCollisionObject* o : found)
        if (const ColliderHandle* t = colliderHandle(o); t && t->trigger && t->slot)
            current_.push_back(Pair{t->slot, h.slot});
}

void PhysicsWorld::compareOverlaps() {
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    events_.clear();
    // Exits first, then enters: a collider that moves from one volume to another leaves before it arrives.
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
            events_.push_back({previous_[i++], false});
        } else if (i == previous_.size() || current_[j] < previous_[i]) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    i = 0;
    j = 0;
    while (j < current_.size()) {
        if (i == previous_.size() || current_[j] < previous_[i]) {
            events_.push_back({current_[j++], true});
        } else if (previous_[i] < current_[j]) {
            ++i;
        } else {
            ++i;
            ++j;
        }
    }
    previous_.swap(current_);
}

void PhysicsWorld::deliverEvents() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        // Slots are read afresh for every side: callbacks may add colliders (and so slots).
        auto collider = [this](std::uint32_t s) -> Collider* {
            const Slot& slot = slots_[s];
            return slot.collider && !slot.alive.expired() ? slot.collider : nullptr;
        };
        auto character = [this](std::uint32_t s) -> CharacterController* {
            const Slot& slot = slots_[s];
            return slot.character && !slot.alive.expired() ? slot.character : nullptr;
        };
        Collider* trigger = collider(e.pair.trigger);
        if (!trigger) continue;
        if (Collider* other = collider(e.pair.other)) {
            SceneObject& to = trigger->object();
            deliverTo(to, *other, e.enter);
            if (RigidBody* body = trigger->attachedRigidBody(); body && &body->object() != &to)
                deliverTo(body->object(), *other, e.enter);
            if (!collider(e.pair.trigger) || !collider(e.pair.other)) continue;
            SceneObject& back = other->object();
            deliverTo(back, *trigger, e.enter);
            if (RigidBody* body = other->attachedRigidBody(); body && &body->object() != &back)
                deliverTo(body->object(), *trigger, e.enter);
        } else if (CharacterController* ch = character(e.pair.other)) {
            deliverTo(ch->object(), *trigger, e.enter);
        }
    }
    for (std::uint32_t s : freeing_) {
        slots_[s] = Slot{};
        freeSlots_.push_back(s);
    }
    freeing_.clear();
}

void PhysicsWorld::deliverTo(SceneObject& o, Collider& other, bool enter) {
    if (o.isDestroyed() || !o.activeInHierarchy()) return;
    Engine& engine = o.engine();
    // Behaviours added by a callback hear from the next event on.
    const std::size_t n = o.behaviours().size();
    for (std::size_t i = 0; i < n && i < o.behaviours().size(); ++i) {
        Behaviour& b = *o.behaviours()[i];
        if (enter)
            engine.guarded(b, "onTriggerEnter", [&] { b.onTriggerEnter(other); });
        else
            engine.guarded(b, "onTriggerExit", [&] { b.onTriggerExit(other); });
    }
}

} // namespace zeph
