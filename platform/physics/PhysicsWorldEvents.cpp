// The physics world's trigger and collision events: pairs found after each step, compared with the
// step before, delivered in serial order.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

using namespace physics_detail;

// [Events]

Collider* PhysicsWorld::collider_of(const btCollisionObject* obj, int child_index) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == k_owner_collider) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() == k_owner_body) {
        const auto* b = static_cast<const Rigidbody*>(obj->getUserPointer());
        if (b->parts_.empty()) return nullptr;
        if (child_index >= 0 && child_index < static_cast<int>(b->parts_.size()))
            return b->parts_[static_cast<std::size_t>(child_index)];
        return b->parts_.front();
    }
    return nullptr;
}

void PhysicsWorld::collect_pairs() {
    // One entry per touching manifold: which collider pair it is, and whether body 0 is pair side b.
    raw_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > k_touch_gap) continue;
            Collider* c0 = collider_of(m->getBody0(), pt.m_index0);
            Collider* c1 = collider_of(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if ((c0->is_trigger_ || c1->is_trigger_) && pt.getDistance() > 0.0f) continue;
            if (c0->serial_ < c1->serial_) {
                raw_.push_back({c0->serial_, c1->serial_, c0, c1, m, false, i});
            } else {
                raw_.push_back({c1->serial_, c0->serial_, c1, c0, m, true, i});
            }
            break;
        }
    }
    // A full order, so that a plain sort keeps the result stable without the temporary buffer
    // (an allocation every step) that stable_sort takes.
    std::sort(raw_.begin(), raw_.end(), [](const RawContact& x, const RawContact& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.order < y.order;
    });
    new_pairs_.clear();
    for (std::size_t i = 0; i < raw_.size();) {
        Pair p;
        p.a = raw_[i].a;
        p.b = raw_[i].b;
        p.ca = Ref<Collider>(raw_[i].ca);
        p.cb = Ref<Collider>(raw_[i].cb);
        p.trigger = raw_[i].ca->is_trigger_ || raw_[i].cb->is_trigger_;
        p.contact_begin = i; // raw_ range for now; contacts are read only for new collisions
        for (; i < raw_.size() && raw_[i].a == p.a && raw_[i].b == p.b; ++i) {
        }
        p.contact_end = i;
        new_pairs_.push_back(std::move(p));
    }
    // Compare with the pairs of the previous step (both sorted).
    events_.clear();
    contacts_.clear();
    std::size_t i = 0, k = 0;
    while (i < new_pairs_.size() || k < pairs_.size()) {
        if (k == pairs_.size() || (i < new_pairs_.size() && new_pairs_[i] < pairs_[k])) {
            const Pair& p = new_pairs_[i++];
            if (p.trigger) {
                events_.push_back({EventKind::Enter, p.ca, p.cb, 0, 0});
                continue;
            }
            // The contact points of a new collision: on b, normals from b towards a.
            const std::size_t first = contacts_.size();
            for (std::size_t r = p.contact_begin; r < p.contact_end; ++r) {
                const btPersistentManifold* m = raw_[r].manifold;
                for (int c = 0; c < m->getNumContacts(); ++c) {
                    const btManifoldPoint& pt = m->getContactPoint(c);
                    if (pt.getDistance() > k_touch_gap) continue;
                    if (raw_[r].swapped) {
                        contacts_.push_back({glm_of(pt.getPositionWorldOnA()), -glm_of(pt.m_normalWorldOnB),
                                             pt.getDistance()});
                    } else {
                        contacts_.push_back({glm_of(pt.getPositionWorldOnB()), glm_of(pt.m_normalWorldOnB),
                                             pt.getDistance()});
                    }
                }
            }
            events_.push_back({EventKind::CollisionEnter, p.ca, p.cb, first, contacts_.size()});
        } else if (i == new_pairs_.size() || pairs_[k] < new_pairs_[i]) {
            const Pair& p = pairs_[k++];
            if (p.trigger) events_.push_back({EventKind::Exit, p.ca, p.cb, 0, 0});
        } else {
            const Pair& p = new_pairs_[i++];
            ++k;
            if (p.trigger) events_.push_back({EventKind::Stay, p.ca, p.cb, 0, 0});
        }
    }
    pairs_.swap(new_pairs_);
}

void PhysicsWorld::send_events() {
    // Handlers may disable or destroy colliders: each event checks both sides are still here.
    for (std::size_t e = 0; e < events_.size(); ++e) {
        const Event ev = events_[e];
        Collider* a = ev.a.try_get();
        Collider* b = ev.b.try_get();
        if (!a || !b || a->world_ != this || b->world_ != this) continue;
        deliver(ev.kind, *a, *b, &ev, true);
        a = ev.a.try_get();
        b = ev.b.try_get();
        if (!a || !b || a->world_ != this || b->world_ != this) continue;
        deliver(ev.kind, *b, *a, &ev, false);
    }
    events_.clear();
}

void PhysicsWorld::deliver(EventKind kind, Collider& self, Collider& other, const Event* ev, bool self_is_a) {
    GameObject* targets[2] = {&self.game_object(), nullptr};
    if (self.attached_ && &self.attached_->game_object() != targets[0])
        targets[1] = &self.attached_->game_object();
    Collision collision;
    // The contact list borrows the world's storage for the delivery and gives it back after, so
    // that collisions allocate nothing once warm.
    struct Lend {
        std::vector<ContactPoint>& store;
        std::vector<ContactPoint>& list;
        Lend(std::vector<ContactPoint>& s, std::vector<ContactPoint>& l) : store(s), list(l) {
            list.swap(store);
            list.clear();
        }
        ~Lend() { list.swap(store); }
    } lend(delivery_contacts_, collision.contacts);
    if (kind == EventKind::CollisionEnter) {
        collision.collider = &other;
        collision.rigidbody = other.attached_;
        const auto velocity_of = [](const Rigidbody* b) {
            if (!b || !b->in_world_) return Vec3(0.0f);
            return b->is_kinematic_ ? glm_of(b->body_->getLinearVelocity()) : b->pre_step_velocity_;
        };
        collision.relative_velocity = velocity_of(self.attached_) - velocity_of(other.attached_);
        if (ev) {
            for (std::size_t i = ev->contact_begin; i < ev->contact_end; ++i) {
                ContactPoint cp = contacts_[i];
                if (!self_is_a) cp.normal = -cp.normal;
                collision.contacts.push_back(cp);
            }
        }
    }
    const Ref<Collider> other_ref(&other);
    for (GameObject* g : targets) {
        if (!g) continue;
        for (std::size_t i = 0; i < g->components().size(); ++i) {
            Component& comp = *g->components()[i];
            if (!comp.is_active_and_enabled() || comp.is_destroying()) continue;
            Collider* o = other_ref.try_get();
            if (!o) return;
            switch (kind) {
            case EventKind::Enter:
                Scene::guarded(comp, "on_trigger_enter", [&] { comp.on_trigger_enter(*o); });
                break;
            case EventKind::Stay:
                Scene::guarded(comp, "on_trigger_stay", [&] { comp.on_trigger_stay(*o); });
                break;
            case EventKind::Exit:
                Scene::guarded(comp, "on_trigger_exit", [&] { comp.on_trigger_exit(*o); });
                break;
            case EventKind::CollisionEnter:
                Scene::guarded(comp, "on_collision_enter", [&] { comp.on_collision_enter(collision); });
                break;
            }
        }
    }
}

void PhysicsWorld::drop_pairs_of(Collider& c) {
    // The scratch is taken for the call: an exit message may switch off another collider and
    // come back in here (that inner call then starts from an empty vector).
    std::vector<Pair> gone = std::move(gone_pairs_);
    gone.clear();
    for (std::size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a == c.serial_ || pairs_[i].b == c.serial_) {
            gone.push_back(std::move(pairs_[i]));
            pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // A collider leaving while inside a trigger still says goodbye.
    for (const Pair& p : gone) {
        if (!p.trigger) continue;
        Collider* a = p.ca.try_get();
        Collider* b = p.cb.try_get();
        if (!a || !b) continue;
        Collider& other = (a == &c) ? *b : *a;
        if (other.world_ != this) continue;
        deliver(EventKind::Exit, other, c, nullptr, false);
        deliver(EventKind::Exit, c, other, nullptr, false);
    }
    gone.clear();
    gone_pairs_ = std::move(gone);
}
