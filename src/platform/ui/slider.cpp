/*
 * Turns presses and drags into a value, and the value into anchors for the fill and handle. A
 * pointer position becomes a fraction along the track, then a value through SetNormalizedValue and
 * SetValue, which clamps it, updates the visuals and raises onValueChanged if it changed.
 * SetValueWithoutNotify and OnEnable clamp and update without the event.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/ui_system.h"

namespace engine {

struct SliderFields {
  static auto Value() { return &Slider::value_; }
};

ENGINE_REGISTER(Slider, Component) {
  ENGINE_FIELD(interactable);
  ENGINE_FIELD(fillRect);
  ENGINE_FIELD(handleRect);
  ENGINE_FIELD(direction);
  ENGINE_FIELD(minValue);
  ENGINE_FIELD(maxValue);
  ENGINE_FIELD(wholeNumbers);
  type.Field("value", SliderFields::Value());
  ENGINE_FIELD(onValueChanged);
}

float Slider::Clamp(float v) const {
  // std::clamp needs its lower bound first, so the limits are ordered here; a slider whose
  // minValue is above its maxValue still works.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compares the value after clamping, so setting 12 on a slider already at its maximum of 10
  // raises no event. The visuals are up to date before listeners run.
  if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * v); }

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1
                                                                                             : 0;
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo(0, 0), hi(1, 1);
    // The fill grows from the end where the value is lowest: at 0.3, RightToLeft spans 0.7 to 1
    // and LeftToRight spans 0 to 0.3.
    if (reverse)
      lo[axis] = 1 - n;
    else
      hi[axis] = n;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
    // Changed anchors move the reference point, and Sync carries that over to the node's position.
    fill->Sync();
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo(0, 0), hi(1, 1);
    lo[axis] = hi[axis] = reverse ? 1 - n : n;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
    handle->Sync();
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  // The handle moves within its parent; without a handle, the fill's parent, then the slider.
  const RectTransform* area = node()->GetComponent<RectTransform>();
  if (handleRect && handleRect->parentRectTransform())
    area = handleRect->parentRectTransform();
  else if (fillRect && fillRect->parentRectTransform())
    area = fillRect->parentRectTransform();
  UiSystem* ui = UiSystem::Find();
  Vector2 local;
  if (!area || !ui || !ui->ScreenPointToLocalPoint(*area, e.position, local)) return;
  const Rect r = area->rect();
  const int axis =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1
                                                                                             : 0;
  const float extent = axis == 0 ? r.width : r.height;
  if (extent <= 0) return;
  // The local point is measured from the pivot, so the rectangle's corner is subtracted. On a
  // track 200 wide with pivot 0.5, a local x of 50 gives (50 + 100) / 200 = 0.75, or 0.25 for
  // RightToLeft.
  float n = ((axis == 0 ? local.x - r.x : local.y - r.y)) / extent;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    n = 1 - n;
  // A pointer dragged past either end holds the value at that end.
  SetNormalizedValue(std::clamp(n, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (interactable && CanvasGroup::Interactable(node())) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (interactable && CanvasGroup::Interactable(node())) SetFromPointer(e);
}

void Slider::OnEnable() {
  value_ = Clamp(value_);
  UpdateVisuals();
}

// The range, direction and rectangles are public fields that can change without a call, so the
// visuals are refreshed here as well.
void Slider::LateUpdate() { UpdateVisuals(); }

}  // namespace engine
