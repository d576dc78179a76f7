/*
 * Turns finger moves into a force on a rigid body. The touch signals only store the force and
 * steer the sparkle; FixedUpdate applies the force, shrinks it, brakes the body and clamps its x.
 * Momentum therefore lives in the body's velocity and outlasts the touch.
 */
#include "board/touch_controller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "board/gwiazdki.h"
#include "game/tessaro.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

ENGINE_REGISTER(TouchController, engine::Component) {
  ENGINE_FIELD(speed);
  ENGINE_FIELD(gwiazdki);
}

void TouchController::OnEnable() {
  rb = GetComponent<engine::Rigidbody>();
  // The engine's touch manager is made on first use, so the swipe works even when no
  // gesture has joined it yet.
  engine::GestureSystem& g = engine::GestureSystem::Get();
  // The handlers capture the raw this, so OnDisable has to unsubscribe them before the component
  // goes away.
  began_ = g.touchesBegan.Subscribe([this](const auto& list) { TouchesBegan(list); });
  moved_ = g.touchesMoved.Subscribe([this](const auto& list) { TouchesMoved(list); });
  ended_ = g.touchesEnded.Subscribe([this](const auto& list) { TouchesEnded(list); });
}

void TouchController::OnDisable() {
  // Find instead of Get, so that switching off does not create a touch manager just to leave it.
  if (engine::GestureSystem* g = engine::GestureSystem::Find()) {
    g->touchesBegan.Unsubscribe(began_);
    g->touchesMoved.Unsubscribe(moved_);
    g->touchesEnded.Unsubscribe(ended_);
  }
  began_ = moved_ = ended_ = 0;
}

void TouchController::MoveSparkle(const engine::Vector2& screenPosition) {
  Tessaro* t = Tessaro::instance();
  Gwiazdki* g = gwiazdki.get();
  if (!t || !g || !t->cameraMenu) return;
  const engine::Ray ray = t->cameraMenu->ScreenPointToRay(screenPosition);
  g->node()->SetPosition(ray.GetPoint(kSparkleDistance));
}

void TouchController::TouchesBegan(const engine::GestureSystem::TouchList& touches) {
  for (const engine::TouchPoint& touch : touches) {
    MoveSparkle(touch.position);
    if (Gwiazdki* g = gwiazdki.get()) {
      g->node()->SetLocalScale({1, 1, 1});
      g->SetEmission(kSparkleEmission);
    }
  }
}

void TouchController::TouchesMoved(const engine::GestureSystem::TouchList& touches) {
  if (touches.empty()) return;
  // With several fingers moving, the last in the list steers.
  const engine::TouchPoint& touch = touches.back();
  MoveSparkle(touch.position);
  // The finger going left pushes the rig towards +x: the menu follows the finger.
  const engine::Vector2 d = (touch.previousPosition - touch.position) * speed;
  // Replaces the stored force instead of adding to it. With speed 2, a move of 10 pixels to the
  // left stores 20, and FixedUpdate pushes with 40.
  force = {d.x, d.y, 0};
}

void TouchController::TouchesEnded(const engine::GestureSystem::TouchList&) {
  // Ends the push only; the body glides on until the braking has slowed it.
  force = {0, 0, 0};
  if (Gwiazdki* g = gwiazdki.get()) g->SetEmission(0);
}

void TouchController::FixedUpdate() {
  engine::Rigidbody* body = rb.get();
  if (!body) return;
  body->AddForce(speed * force);
  force *= kForceDecay;
  // A step of 0.02 s keeps 0.98 of the speed; the lower bound stops a step longer than 1 s from
  // reversing the motion.
  hamowanie = std::max(0.f, 1 - engine::Time::fixedDeltaTime());
  if (glm::length(body->velocity()) > kBrakeMinSpeed)
    body->SetVelocity(body->velocity() * hamowanie);
  engine::Node* n = node();
  engine::Vector3 p = n->position();
  if (p.x < kMinX) {
    n->SetPosition({kMinX, p.y, p.z});
  } else if (p.x > kMaxX) {
    n->SetPosition({kMaxX, p.y, p.z});
  }
}
