/*
 * Turns the frame's touches into pointer events on interface nodes. Began raycasts, picks the
 * nodes that will get the press and the drag, and keeps them in pointers_ under the finger's id;
 * Moved and Ended work from that record, so a gesture stays with the nodes it began on. Handlers
 * run in the middle of these steps and may destroy nodes or disable this component, so targets are
 * held as Refs and records are looked up again by id.
 */
#include "platform/ui/event_system.h"

#include "platform/core/node.h"
#include "platform/core/singleton.h"
#include "platform/gesture/gesture_system.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER(EventSystem, Component) { ENGINE_FIELD(pixelDragThreshold); }

namespace {

SingletonRef<EventSystem>& Current() {
  static SingletonRef<EventSystem> current;
  return current;
}

// The nearest node at or above `n` with an enabled component that takes `event`.
Node* HandlerNode(Node* n, unsigned event) {
  // With several bits in event, a component taking any one of them is enough.
  for (; n; n = n->parent())
    for (const auto& c : n->components())
      if (c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get());
            h && (h->HandledPointerEvents() & event))
          return n;
  return nullptr;
}

// Calls `call` on every enabled handler of `event` on the node.
template <typename F>
void Send(const Ref<Node>& target, unsigned event, F&& call) {
  Node* n = target.get();
  if (!n) return;
  // Gathered before the first call, because a handler may change the node's components. Each is
  // then checked again, so one that an earlier handler removed or disabled is skipped.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : n->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->HandledPointerEvents() & event))
      handlers.emplace_back(c.get());
  for (const Ref<Component>& r : handlers)
    if (Component* c = r.get(); c && c->isActiveAndEnabled())
      call(*dynamic_cast<PointerHandler*>(c));
}

}  // namespace

EventSystem* EventSystem::current() { return Current().Get(false); }

std::vector<UiRaycastResult> EventSystem::RaycastAll(const Vector2& p) const {
  return UiSystem::Get().Raycast(p);
}

bool EventSystem::IsPointerOverGameObject() const {
  return !RaycastAll(Input::mousePosition()).empty();
}

// A finger that is not among the current touches gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const Touch& t : Input::touches())
    if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
  return false;
}

void EventSystem::OnEnable() {
  Current().Set(this);
  UiSystem::Get();
  // Lets the gesture system ask whether a touch belongs to the interface. The lambda captures
  // nothing, so it does not depend on this component's lifetime, and without a UiSystem it claims
  // no touch.
  GestureSystem::SetTouchClaimer([](Vector2 p) {
    UiSystem* ui = UiSystem::Find();
    return ui && ui->IsOverUi(p);
  });
}

void EventSystem::OnDisable() {
  // Fingers still down are forgotten: their later moves and ends find no record and do nothing
  // until a new touch begins.
  pointers_.clear();
  // Just the current event system removes the claimer; if another has taken over, its claimer
  // stays.
  if (GestureSystem* g = GestureSystem::Find(); g && Current().Get(false) == this)
    GestureSystem::SetTouchClaimer(nullptr);
}

void EventSystem::Update() {
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        Began(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Moved(t.fingerId, t.position, t.deltaPosition);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        Ended(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }
}

void EventSystem::Began(int id, const Vector2& position) {
  PointerEventData& e = pointers_[id];
  e = PointerEventData();
  e.pointerId = id;
  e.position = e.pressPosition = position;
  const std::vector<UiRaycastResult> hits = RaycastAll(position);
  // The record stays without targets, so moves and the end of this touch send nothing, even if it
  // slides onto an element.
  if (hits.empty()) return;
  Node* hit = hits[0].node.get();
  e.pointerCurrentRaycast = hit;
  if (const Canvas* c = hits[0].canvas.get()) e.pressEventCamera = c->eventCamera();
  Node* down = HandlerNode(hit, PointerHandler::kPointerDown);
  Node* click = HandlerNode(hit, PointerHandler::kPointerClick);
  // A node that takes clicks but not presses is still remembered, since Ended needs it to decide
  // on a click.
  e.pointerPress = down ? down : click;
  // Searched for separately from the press, so a button inside a draggable area can take the press
  // while the area takes the drag.
  e.pointerDrag = HandlerNode(hit, PointerHandler::kBeginDrag | PointerHandler::kDrag);
  Send(e.pointerPress, PointerHandler::kPointerDown,
       [&](PointerHandler& h) { h.OnPointerDown(pointers_[id]); });
}

void EventSystem::Moved(int id, const Vector2& position, const Vector2& delta) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerEventData& e = it->second;
  e.position = position;
  e.delta = delta;
  if (!e.pointerDrag) return;
  // Measured from where the press began, not per frame: with a threshold of 10, moves of 6 and
  // then 5 the same way start the drag at 11.
  if (!e.dragging && glm::length(position - e.pressPosition) >= pixelDragThreshold) {
    e.dragging = true;
    Send(e.pointerDrag, PointerHandler::kBeginDrag,
         [&](PointerHandler& h) { h.OnBeginDrag(pointers_[id]); });
    // Something else dragging takes the press away: no click on release.
    if (pointers_[id].pointerPress && pointers_[id].pointerPress != pointers_[id].pointerDrag) {
      Send(pointers_[id].pointerPress, PointerHandler::kPointerUp,
           [&](PointerHandler& h) { h.OnPointerUp(pointers_[id]); });
      pointers_[id].pointerPress = nullptr;
    }
  }
  // Reads the map again instead of e, which dangles if a handler above disabled this component and
  // so cleared pointers_. The frame that starts a drag also sends its first OnDrag.
  if (pointers_[id].dragging && delta != Vector2(0, 0))
    Send(pointers_[id].pointerDrag, PointerHandler::kDrag,
         [&](PointerHandler& h) { h.OnDrag(pointers_[id]); });
}

void EventSystem::Ended(int id, const Vector2& position, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so the handlers work on data that changes to
  // pointers_ cannot touch.
  PointerEventData e = it->second;
  pointers_.erase(it);
  e.position = position;
  // Null when a drag took the press away, so that element gets no second OnPointerUp and no click.
  if (Node* press = e.pointerPress.get()) {
    Send(e.pointerPress, PointerHandler::kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the pressed element (or something inside it).
    bool over = false;
    if (!cancelled)
      for (const UiRaycastResult& r : RaycastAll(position))
        if (Node* n = r.node.get(); n && (n == press || n->IsChildOf(press))) over = true;
    // Tested again because OnPointerUp may have destroyed the node. The click goes to the nearest
    // taker at or above the pressed node, which can be a parent of the one that took the press.
    if (over && e.pointerPress)
      if (Node* click = HandlerNode(e.pointerPress.get(), PointerHandler::kPointerClick))
        Send(Ref<Node>(click), PointerHandler::kPointerClick,
             [&](PointerHandler& h) { h.OnPointerClick(e); });
  }
  // Sent for cancelled touches too, so a drag that began is also closed.
  if (e.dragging)
    Send(e.pointerDrag, PointerHandler::kEndDrag, [&](PointerHandler& h) { h.OnEndDrag(e); });
}

}  // namespace engine
