// TouchMover: a sample receiver of the multi-touch dispatcher that carries its node with
// the finger across the screen, keeping the node's own depth (z).
#pragma once

#include "board/kwb_touch.h"
#include "platform/core/component.h"
#include "platform/core/type_info.h"

class TouchMover : public engine::Component {
  ENGINE_COMPONENT(TouchMover)

 public:
  void OnTouchDown(const KWBtouch& touch);
  void OnTouchDrag(const KWBtouch& touch);
  void OnTouchUp(const KWBtouch& touch);
};
