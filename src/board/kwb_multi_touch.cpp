/*
 * Polls the device's touches in each physics step and turns them into messages for registered
 * nodes. FixedUpdate walks the touches, TouchDown picks the receiver for a new one, and the slot
 * in touches carries that choice through the later drag and release. All messages leave through
 * Send, which applies the lock and the listener. Awake must have made the slots first, since
 * ValidSlot refuses every index while there are none.
 */
#include "board/kwb_multi_touch.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using engine::Camera;
using engine::Node;
using engine::Touch;
using engine::TouchPhase;

ENGINE_REGISTER(KWBmultiTouch, engine::Component) {
  ENGINE_FIELD(receivers);
  ENGINE_FIELD(listener);
  ENGINE_FIELD(maxTouches);
  ENGINE_FIELD(colliders2D);
  ENGINE_FIELD(fullScreenTouch);
  ENGINE_FIELD(isLocked);
  ENGINE_FIELD(drawTouches);
  ENGINE_METHOD(Lock);
  ENGINE_METHOD(Unlock);
  ENGINE_METHOD(ClearReceivers);
  ENGINE_METHOD(ClearListener);
}

namespace {
engine::SingletonRef<KWBmultiTouch> g_instance;
KWBmultiTouch::RectDrawer g_drawer;
}  // namespace

KWBmultiTouch* KWBmultiTouch::instance() { return g_instance.Get(); }

void KWBmultiTouch::SetRectDrawer(RectDrawer drawer) { g_drawer = std::move(drawer); }

// A negative maxTouches gives no slots instead of a huge unsigned size. A later change of
// maxTouches does not resize the list.
void KWBmultiTouch::Awake() { touches.assign(std::max(0, maxTouches), KWBtouch{}); }

// --- receivers ---

void KWBmultiTouch::AddReceiver(Node* o) {
  if (!o) return;
  // The collider kind is checked once, here, so colliders2D has to be set before receivers are
  // added.
  bool hasCollider = colliders2D ? o->GetComponent<engine::Collider2D>() != nullptr
                                 : o->GetComponent<engine::Collider>() != nullptr;
  if (!hasCollider) {
    engine::Debug::LogWarning("Receiver: " + o->name +
                              (colliders2D ? "  nie ma collidera 2D!" : "  nie ma collidera 3D!"));
    return;
  }
  // Entries stay unique because the 3D scan in TouchDown does not stop at a match: a node listed
  // twice would hear "OnTouchDown" twice.
  if (std::any_of(receivers.begin(), receivers.end(),
                  [o](const engine::Ref<Node>& r) { return r == o; })) {
    engine::Debug::LogWarning("mamy juz taki receiver");
    return;
  }
  receivers.emplace_back(o);
}

// Only the list changes. A finger already down on the node keeps it in its slot and goes on
// sending it drags while other receivers remain.
bool KWBmultiTouch::RemoveReceiver(Node* o) {
  auto it = std::find_if(receivers.begin(), receivers.end(),
                         [o](const engine::Ref<Node>& r) { return r.get() == o; });
  if (it == receivers.end()) return false;
  receivers.erase(it);
  return true;
}

void KWBmultiTouch::AddReceivers(const std::vector<Node*>& list) {
  for (Node* o : list) AddReceiver(o);
}

void KWBmultiTouch::ClearReceivers() { receivers.clear(); }
void KWBmultiTouch::SetListener(Node* o) { listener = o; }
void KWBmultiTouch::ClearListener() { listener = nullptr; }

void KWBmultiTouch::Initialize(bool colliders2D_, const std::vector<Node*>& list, Node* listener_) {
  // Set before AddReceivers, which tests each node for the matching kind of collider.
  colliders2D = colliders2D_;
  ClearReceivers();
  for (KWBtouch& t : touches) {
    t.gameObject = nullptr;
    t.deltaPosition = {0, 0};
    t.position = {0, 0};
    t.fingerId = KWBtouch::kUnusedFingerId;
  }
  AddReceivers(list);
  listener = listener_;
}

void KWBmultiTouch::Lock() { isLocked = true; }
void KWBmultiTouch::Unlock() { isLocked = false; }

void KWBmultiTouch::Send(Node* o, std::string_view message, const KWBtouch& touch) {
  // The lock drops messages only; slots are still updated, and a finger lifted meanwhile still
  // frees its slot.
  if (isLocked) return;
  if (Node* l = listener.get()) {
    // An inactive listener swallows the message; it does not fall back to the receiver.
    if (!l->activeInHierarchy()) return;
    engine::SendMessage(l, message, touch);
    return;
  }
  if (!o || !o->activeInHierarchy()) return;
  engine::SendMessage(o, message, touch);
}

// --- the step ---

bool KWBmultiTouch::ValidSlot(int index) const {
  return index >= 0 && index < static_cast<int>(touches.size());
}

void KWBmultiTouch::TouchDown(int i, const Touch& t) {
  if (fullScreenTouch) {
    // Every receiver hears it; the slot ends up with the last one.
    std::vector<engine::Ref<Node>> list = receivers;
    // Walks a copy, because a handler may add or remove receivers during Send and that would
    // invalidate iterators into the member list.
    for (const auto& r : list) {
      touches[i].Modify(r.get(), t);
      Send(r.get(), "OnTouchDown", touches[i]);
    }
    return;
  }
  Camera* cam = Camera::main();
  if (!cam) return;
  engine::Ray ray = cam->ScreenPointToRay(t.position);
  if (colliders2D) {
    auto hit = engine::Physics2D::GetRayIntersection(ray);
    if (!hit) return;
    // Dead receivers leave the list as the scan meets them; the one that slides into
    // a freed place waits for the next touch.
    for (std::size_t j = 0; j < receivers.size(); ++j) {
      Node* o = receivers[j].get();
      if (!o) {
        receivers.erase(receivers.begin() + static_cast<std::ptrdiff_t>(j));
        continue;
      }
      if (!o->activeInHierarchy() || hit->node != o) continue;
      if (i != t.fingerId)
        engine::Debug::LogError(std::to_string(i) + ", " + std::to_string(t.fingerId), node());
      touches[i].Modify(o, t);
      Send(o, "OnTouchDown", touches[i]);
      break;
    }
    return;
  }
  auto hit = engine::Physics::Raycast(ray);
  // Only the one hit returned counts: if its node is not in the list, no receiver hears this
  // touch, even one lying behind it.
  if (!hit) return;
  for (std::size_t j = 0; j < receivers.size(); ++j) {
    Node* o = receivers[j].get();
    if (!o) {
      receivers.erase(receivers.begin() + static_cast<std::ptrdiff_t>(j));
      continue;
    }
    if (!o->activeInHierarchy() || hit->node != o) continue;
    touches[i].Modify(o, t);
    Send(o, "OnTouchDown", touches[i]);
  }
}

void KWBmultiTouch::FixedUpdate() {
  // A step without receivers or a main camera is skipped whole, so slots and both counters keep
  // their last values.
  if (receivers.empty() || !Camera::main()) return;
  allCameras = Camera::allCamerasCount();
  int n = engine::Input::touchCount();
  // Stored before the limit is applied: with 7 touches and maxTouches 5 this holds 7, while the
  // loop handles 5.
  liczbaTouchow = n;
  if (n > maxTouches) {
    engine::Debug::LogWarning("wiecej touchy niz maxTouches: " + std::to_string(n), node());
    n = maxTouches;
  }
  for (int i = 0; i < n; ++i) {
    Touch t = engine::Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        if (ValidSlot(i)) TouchDown(i, t);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        if (!ValidSlot(t.fingerId)) break;  // no slot for this finger
        KWBtouch& slot = touches[t.fingerId];
        Node* o = slot.gameObject.get();
        // Empty when the finger went down on no receiver, or when the receiver is gone.
        if (!o) break;
        // This overload leaves startPosition alone, which the tap test on release depends on.
        slot.Modify(t);
        Send(o, "OnTouchDrag", slot);
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        if (!ValidSlot(t.fingerId)) break;
        KWBtouch& slot = touches[t.fingerId];
        Node* o = slot.gameObject.get();
        if (!o) break;
        slot.Modify(t);
        // The handler of "OnTap" may destroy the node, so the second Send asks the Ref again
        // instead of reusing the raw pointer.
        engine::Ref<Node> receiver(o);
        // Measures start to end, not the path travelled: a finger that wandered off and came back
        // within 0.3 px still taps. Exactly 0.3 px does not.
        if (glm::distance(slot.position, slot.startPosition) < kTapDistance)
          Send(receiver.get(), "OnTap", slot);
        Send(receiver.get(), "OnTouchUp", slot);
        // Cleared last, since both messages pass this slot by reference.
        slot.Clear();
        break;
      }
    }
  }
}

// --- debug drawing ---

engine::Color KWBmultiTouch::FingerColour(int fingerId) {
  switch (fingerId) {
    case 0:
      return {1, 0, 0, 1};
    case 1:
      return {0, 1, 0, 1};
    case 2:
      return {0, 0, 1, 1};
    case 3:
      return {1, 1, 0, 1};
    case 4:
      return {1, 1, 1, 1};
    default:
      return {0, 1, 1, 1};
  }
}

std::vector<KWBmultiTouch::DebugSquare> KWBmultiTouch::DebugSquares() const {
  std::vector<DebugSquare> out;
  const float h = static_cast<float>(engine::Screen::height());
  // A touch at (100, 500) on a screen 600 px high gives left 100 - 20 = 80 and top 600 - 500 - 20
  // = 80.
  const float half = kDebugSquareSize / 2;
  for (const KWBtouch& t : touches) {
    if (!t.gameObject) continue;
    // UI rows run down from the top of the screen.
    out.push_back(
        {{t.position.x - half, h - t.position.y - half, kDebugSquareSize, kDebugSquareSize},
         FingerColour(t.fingerId)});
  }
  return out;
}

void KWBmultiTouch::GUIDrawRect(const engine::Vector4& rect, const engine::Color& colour) {
  // Calling an empty std::function would throw, hence the test.
  if (g_drawer) g_drawer(rect, colour);
}

void KWBmultiTouch::OnGUI() {
  if (!drawTouches) return;
  for (const DebugSquare& s : DebugSquares()) GUIDrawRect(s.rect, s.colour);
}
