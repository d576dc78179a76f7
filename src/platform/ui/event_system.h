// The interface's pointer handling (one per scene, reached through current()): each frame
// it takes the frame's touches (the mouse is finger 0 without a touch screen), finds the
// element under each new one, and delivers presses, releases, clicks and drags to the
// elements' PointerHandlers. While enabled it also claims, for the interface, every touch
// that lands on an element, so the 3D gestures never hear it.
#pragma once

#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/ui_raycast_result.h"

namespace engine {

class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)

 public:
  float pixelDragThreshold = 10;  // pixels a pointer moves before a drag starts

  static EventSystem* current();

  // Whether the pointer (the mouse, or on a touch screen the last touch) is over an
  // element that takes touches.
  bool IsPointerOverGameObject() const;
  // The same for a finger that is down now.
  bool IsPointerOverGameObject(int pointerId) const;
  std::vector<UiRaycastResult> RaycastAll(const Vector2& screenPosition) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Began(int id, const Vector2& position);
  void Moved(int id, const Vector2& position, const Vector2& delta);
  void Ended(int id, const Vector2& position, bool cancelled);

  std::map<int, PointerEventData> pointers_;
};

}  // namespace engine
