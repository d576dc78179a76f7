// Lets an interface element be dragged about with the pointer.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

class DragUI : public engine::Component, public engine::PointerHandler {
  ENGINE_COMPONENT(DragUI)

 public:
  engine::Ref<engine::RectTransform> m_transform;  // the element's, taken at start

  unsigned HandledPointerEvents() const override { return kDrag; }
  void OnDrag(engine::PointerEventData& eventData) override;

  void Start() override;
};
