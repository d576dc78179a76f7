/*
 * Turns the frame's touches into gesture calls in two passes. The first updates a record per
 * finger: a new touch is offered to the claimer, then ray-tested, and the enabled gestures found
 * on its target are stored with it, so later reports of that finger go to the same gestures
 * wherever it moves. The second starts only when the records are up to date: the four list signals
 * fire first, then each report is replayed to the stored gestures.
 */
#include "platform/gesture/gesture_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/gesture/gesture.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace engine {

namespace {
bool InRect(const Vector2& p, const Vector4& r) {
  // r holds x, y, width and height, and all four edges count as inside: with (0, 0, 640, 360) the
  // point (640, 360) still passes.
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

bool HasGesture(const Node* n) {
  // A disabled gesture does not count, so HitTest climbs past its node to an ancestor.
  for (Gesture* g : n->GetComponents<Gesture>())
    if (g->isActiveAndEnabled()) return true;
  return false;
}
}  // namespace

GestureSystem& GestureSystem::Get() { return Engine::Get().GetOrAddSystem<GestureSystem>(); }

GestureSystem* GestureSystem::Find() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<GestureSystem>() : nullptr;
}

void GestureSystem::SetTouchClaimer(TouchClaimer claimer) { Get().claimer_ = std::move(claimer); }

TouchPoint GestureSystem::HitTest(const Vector2& screen) const {
  TouchPoint p;
  p.position = p.previousPosition = p.startPosition = screen;
  std::vector<Camera*> cameras = Camera::allCameras();
  // Stable, so cameras of equal depth keep the order allCameras gave them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
  for (Camera* cam : cameras) {
    if (!InRect(screen, cam->pixelRect())) continue;
    Ray ray = cam->ScreenPointToRay(screen);
    auto hit =
        Physics::Raycast(ray, cam->farClipPlane, cam->cullingMask & Physics::kDefaultRaycastLayers);
    if (!hit) continue;
    p.hit = hit;
    p.camera = cam;
    for (Node* n = hit->node.get(); n; n = n->parent()) {
      if (HasGesture(n)) {
        p.target = n;
        break;
      }
    }
    // The first hit ends the search even with no gesture above it: the collider blocks cameras of
    // lower depth, and the touch keeps a null target.
    break;
  }
  return p;
}

std::vector<TouchPoint> GestureSystem::activeTouches() const {
  std::vector<TouchPoint> out;
  for (const auto& [id, a] : active_) out.push_back(a.point);
  return out;
}

void GestureSystem::PollInput() {
  InputSystem* input = InputSystem::Find();
  if (!input) return;
  TouchList began, moved, ended, cancelled;
  // Deliveries in the device's order, after the lists.
  struct Delivery {
    int id;
    TouchPhase phase;
  };
  std::vector<Delivery> deliveries;

  for (const Touch& t : input->touches()) {
    switch (t.phase) {
      case TouchPhase::Began: {
        TouchPoint p;
        if (claimer_ && claimer_(t.position)) {
          p.position = p.previousPosition = p.startPosition = t.position;
          p.claimed = true;
        } else {
          p = HitTest(t.position);
        }
        // Set after HitTest, whose returned point replaces p whole and carries no id or start
        // time.
        p.id = t.fingerId;
        p.startTime = Time::unscaledTime();
        Active a;
        a.point = p;
        if (Node* target = p.target.get())
          for (Gesture* g : target->GetComponents<Gesture>())
            if (g->isActiveAndEnabled()) a.gestures.emplace_back(g);
        active_[t.fingerId] = std::move(a);
        began.push_back(p);
        deliveries.push_back({t.fingerId, t.phase});
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        auto it = active_.find(t.fingerId);
        if (it == active_.end()) break;  // began before the gestures were listening
        TouchPoint& p = it->second.point;
        // Saved before the new position overwrites it: a move from x 100 to 110 leaves 100 here
        // and 110 in position.
        p.previousPosition = p.position;
        p.position = t.position;
        (t.phase == TouchPhase::Moved   ? moved
         : t.phase == TouchPhase::Ended ? ended
                                        : cancelled)
            .push_back(p);
        deliveries.push_back({t.fingerId, t.phase});
        break;
      }
      case TouchPhase::Stationary:
        break;
    }
  }

  if (!began.empty()) touchesBegan.Emit(began);
  if (!moved.empty()) touchesMoved.Emit(moved);
  if (!ended.empty()) touchesEnded.Emit(ended);
  if (!cancelled.empty()) touchesCancelled.Emit(cancelled);

  for (const Delivery& d : deliveries) {
    auto it = active_.find(d.id);
    if (it == active_.end()) continue;
    // Copies: a handler may start or end other touches' records.
    TouchPoint p = it->second.point;
    std::vector<Ref<Gesture>> gestures = it->second.gestures;
    bool finished = d.phase == TouchPhase::Ended || d.phase == TouchPhase::Canceled;
    // Erased before the gestures hear of it, so activeTouches called from their end handler no
    // longer lists this finger, though touchesEnded handlers above could still see it.
    if (finished) active_.erase(it);
    for (const Ref<Gesture>& rg : gestures) {
      Gesture* g = rg.get();
      // Checked at each call, since an earlier handler may have destroyed or disabled this
      // gesture.
      if (!g || !g->isActiveAndEnabled()) continue;
      switch (d.phase) {
        case TouchPhase::Began:
          g->TouchBegan(p);
          break;
        case TouchPhase::Moved:
          g->TouchMoved(p);
          break;
        case TouchPhase::Ended:
          g->TouchEnded(p);
          break;
        case TouchPhase::Canceled:
          g->TouchCancelled(p);
          break;
        case TouchPhase::Stationary:
          break;
      }
    }
  }
}

}  // namespace engine
