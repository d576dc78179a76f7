// The tutorial overlay "Tutorial1": a hand that shows the next gesture over the game, with
// a sparkle trail where it taps. The tutorials move the hand; the swipe's hand is animated
// by the overlay's animator.
#pragma once

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "screens/gui_plansza.h"

class GUI_Tutorial1 : public GUIplansza {
  ENGINE_COMPONENT(GUI_Tutorial1)

 public:
  // Where the hand waits out of sight, canvas units from the canvas centre.
  static constexpr engine::Vector2 HandParked{0, -800};

  engine::Ref<engine::Node> hand;
  engine::Ref<engine::RectTransform> rectTransform;      // the overlay's own; taken at start
  engine::Ref<engine::RectTransform> handRectTransform;  // the hand's; from `hand` if unset
  engine::Ref<engine::ParticleSystem> gwiazdki;          // sparkles that follow the hand
  engine::Ref<engine::Animator> animator;                // taken at start if unset
  engine::Ref<engine::Canvas> canvas;  // the canvas whose centre hand positions count from
  engine::Ref<engine::Camera> camera;  // the interface camera (content)
  float lerpSpeed = 1;                 // per second, for the hand's animated follow

  // The sparkles' start speed (units per second) and constant emission rate (per second).
  void SetEmission(float emi, float speed);
  // SetEmission now and back to none after `time` seconds.
  void Burst(float emi, float speed, float time);
  void EndEmission();

  // The hand by anchored position, canvas units from the canvas centre.
  void SetHandPosition(engine::Vector2 p);
  engine::Vector2 HandPosition() const;
  void ParkHand() { SetHandPosition(HandParked); }
  // The world point as an anchored position on the overlay's canvas, seen by `camera`.
  engine::Vector2 CanvasPosition(const engine::Camera* camera, const engine::Vector3& world) const;

  // The animator, found on the overlay's node when the content leaves it unset (the
  // tutorials switch it before the overlay has ever started).
  engine::Animator* GetAnimator();
  void Show();
  void Hide();

  void Start() override;
};
