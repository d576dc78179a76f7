/*
 * Shows and hides the tutorial hand, moves it, and switches its sparkles on and off.
 * CanvasPosition turns a world point into the canvas position that SetHandPosition takes. The
 * hand's rectangle and the animator, when unset, are looked up on first use as well as in Start,
 * so both work before the overlay has started.
 */
#include "board/gui_tutorial1.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "util/extensions.h"

ENGINE_REGISTER(GUI_Tutorial1, GUIplansza) {
  ENGINE_FIELD(hand);
  ENGINE_FIELD(rectTransform);
  ENGINE_FIELD(handRectTransform);
  ENGINE_FIELD(gwiazdki);
  ENGINE_FIELD(animator);
  ENGINE_FIELD(canvas);
  ENGINE_FIELD(camera);
  ENGINE_FIELD(lerpSpeed);
  ENGINE_METHOD(EndEmission);
}

void GUI_Tutorial1::SetEmission(float emi, float speed) {
  // The sparkles are optional: without them a burst still schedules its end, which then does
  // nothing.
  if (!gwiazdki) return;
  gwiazdki->main.startSpeed = speed;
  gwiazdki->emission.rateOverTime = emi;
}

void GUI_Tutorial1::Burst(float emi, float speed, float time) {
  SetEmission(emi, speed);
  // Invoke finds the method by its name, so a rename must also change this string and the
  // ENGINE_METHOD entry.
  Invoke("EndEmission", time);
}

void GUI_Tutorial1::EndEmission() { SetEmission(0, 0); }

void GUI_Tutorial1::SetHandPosition(engine::Vector2 p) {
  if (!handRectTransform && hand) handRectTransform = hand->GetComponent<engine::RectTransform>();
  if (handRectTransform) handRectTransform->SetAnchoredPosition(p);
}

// Being const, this looks the rectangle up without storing it. With no hand the answer is the
// parked place, (0, -800).
engine::Vector2 GUI_Tutorial1::HandPosition() const {
  if (handRectTransform) return handRectTransform->anchoredPosition();
  if (hand) {
    if (auto* rt = hand->GetComponent<engine::RectTransform>()) return rt->anchoredPosition();
  }
  return HandParked;
}

engine::Vector2 GUI_Tutorial1::CanvasPosition(const engine::Camera* cam,
                                              const engine::Vector3& world) const {
  // With no camera or canvas the point cannot be projected, so a hand sent there waits out of
  // sight.
  if (!cam || !canvas) return HandParked;
  return Extensions::WorldToCanvas(canvas.get(), cam, world);
}

engine::Animator* GUI_Tutorial1::GetAnimator() {
  if (!animator) animator = node()->GetComponent<engine::Animator>();
  return animator.get();
}

// The screen manager starts every screen hidden at alpha 0, so showing the overlay has to
// bring its alpha back as well, not only switch its node on.
void GUI_Tutorial1::Show() { CutIn(); }

void GUI_Tutorial1::Hide() { CutOut(); }

void GUI_Tutorial1::Start() {
  // Set unconditionally, unlike the other two: a value from the content is replaced here.
  rectTransform = node()->GetComponent<engine::RectTransform>();
  GetAnimator();
  if (!handRectTransform && hand) handRectTransform = hand->GetComponent<engine::RectTransform>();
}
