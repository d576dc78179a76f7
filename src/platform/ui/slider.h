// A slider: a value between minValue and maxValue (whole numbers if asked), shown by a
// fill rectangle stretched to the value and a handle placed at it, and set by pressing or
// dragging along it. Every change of the value calls onValueChanged with the new value.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component, public PointerHandler {
  ENGINE_COMPONENT(Slider)

 public:
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  // Puts the fill and the handle where the value says.
  void UpdateVisuals();

  unsigned HandledPointerEvents() const override { return kPointerDown | kBeginDrag | kDrag; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  friend struct SliderFields;
  float Clamp(float v) const;
  void SetFromPointer(const PointerEventData& e);
  float value_ = 0;
};

}  // namespace engine
