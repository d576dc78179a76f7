// KWBtouch: one finger slot of the multi-touch dispatcher: which receiver the finger went
// down on and where it is. Handed to the receivers' OnTouchDown / OnTouchDrag / OnTap /
// OnTouchUp as the message's argument.
#pragma once

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/input/touch.h"

class KWBtouch {
 public:
  // The finger id of a slot that was never used.
  static constexpr int kUnusedFingerId = 999;

  engine::Ref<engine::Node> gameObject;  // the receiver; none: the slot is free
  engine::Vector2 startPosition{0, 0};   // pixels, at touch down
  engine::Vector2 deltaPosition{0, 0};   // pixels since the previous frame
  engine::Vector2 position{0, 0};        // pixels, now
  int fingerId = kUnusedFingerId;

  void Modify(const engine::Touch& touch);
  // Takes the slot for `o`: as above, and the start is where the touch is.
  void Modify(engine::Node* o, const engine::Touch& touch);
  void Modify(engine::Node* o, const engine::Vector2& deltaPosition,
              const engine::Vector2& position, int fingerId);
  void Modify(engine::Node* o, const engine::Vector2& startPosition, int fingerId);
  void Modify(const engine::Vector2& deltaPosition, const engine::Vector2& position, int fingerId);
  // Frees the slot; the start and the finger id stay.
  void Clear();
};
