#include "board/drag_ui.h"

#include "platform/ui/pointer_event_data.h"

ENGINE_REGISTER(DragUI, engine::Component) {}

void DragUI::Start() { m_transform = GetComponent<engine::RectTransform>(); }

void DragUI::OnDrag(engine::PointerEventData& eventData) {
  // The element's own node carries the rectangle, so its local position is the one moved.
  engine::Node* n = m_transform ? m_transform->node() : node();
  const engine::Vector3 p = n->localPosition();
  n->SetLocalPosition({p.x + eventData.delta.x, p.y + eventData.delta.y, p.z});
}
