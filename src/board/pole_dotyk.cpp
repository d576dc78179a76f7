// The field's touch area: starts the parent field's hint.
#include "board/pole_dotyk.h"

#include "board/pole.h"
#include "platform/core/log.h"
#include "platform/gesture/tap_gesture.h"

ENGINE_REGISTER(PoleDotyk, engine::Component) {}

// Subscribes through a Ref, so a tap after this node is destroyed is harmless, and notes the
// gesture that OnDisable must unsubscribe from.
void PoleDotyk::OnEnable() {
  tapGesture = GetComponent<engine::TapGesture>();
  if (engine::TapGesture* g = tapGesture.get()) {
    engine::Ref<PoleDotyk> self(this);
    tapToken_ = g->tapped.Subscribe([self](const engine::TouchPoint& t) {
      if (PoleDotyk* p = self.get()) p->OnTapHandler(t);
    });
    subscribed_ = g;
  }
}

void PoleDotyk::OnDisable() {
  if (engine::TapGesture* g = subscribed_.get()) g->tapped.Unsubscribe(tapToken_);
  subscribed_ = nullptr;
}

void PoleDotyk::OnTapHandler(const engine::TouchPoint&) {
  engine::Debug::Log("Pole podpowiedz");
  engine::Node* parent = node()->parent();
  Pole* pole = parent ? parent->GetComponent<Pole>() : nullptr;
  // The coroutine is started on the field, not on this touch area. Podpowiedz is called directly,
  // past the stage limit in Pole::OnTapHandler, but its check for a running hint still applies.
  if (pole) pole->StartCoroutine(pole->Podpowiedz());
}
