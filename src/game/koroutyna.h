// Koroutyna: moves one node to the pose of another (world position, world rotation and
// local scale together) along a smooth-step curve, after an optional delay, then removes
// its own node (and the target too when asked). Content binds it; no game code calls it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class Koroutyna : public engine::Component {
  ENGINE_COMPONENT(Koroutyna)

 public:
  engine::Ref<engine::Node> obj;  // the node that moves
  engine::Ref<engine::Node> end;  // the pose it takes on
  float czas = 0;                 // duration, seconds
  float elapsedTime = 0;          // seconds into the animation
  float p = 0;                    // progress 0..1
  engine::Vector3 startPosition{0, 0, 0};
  engine::Vector3 startScale{1, 1, 1};
  engine::Quaternion startRotation{1, 0, 0, 0};
  bool destroyAtEnd = false;

  // Sets the animation up and starts it after `opoznienie` seconds.
  void Animacja(engine::Node* obj, engine::Node* end, float czas, float opoznienie,
                bool destroyAtEnd);
  void Animuj();
  void Skoncz();
  void Wroc();
  void Kill();

 private:
  engine::Routine AnimujDo();
  void DestroyAll();
};
