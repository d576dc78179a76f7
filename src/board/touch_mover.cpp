/*
 * Moves a node to the point under the finger on each drag event, while touch down and touch up are
 * only logged.
 */
#include "board/touch_mover.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"

ENGINE_REGISTER(TouchMover, engine::Component) {
  ENGINE_METHOD(OnTouchDown);
  ENGINE_METHOD(OnTouchDrag);
  ENGINE_METHOD(OnTouchUp);
}

void TouchMover::OnTouchDown(const KWBtouch&) { engine::Debug::Log("OnTouchDown"); }

void TouchMover::OnTouchUp(const KWBtouch&) { engine::Debug::Log("OnTouchUp"); }

void TouchMover::OnTouchDrag(const KWBtouch& touch) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  // The distance is measured anew on each drag, since moving the node in x and y changes it. Only
  // x and y of the point are used.
  engine::Ray ray = cam->ScreenPointToRay(touch.position);
  // The point under the finger as far from the camera as the node is.
  float distance = glm::distance(cam->node()->position(), node()->position());
  engine::Vector3 p = ray.GetPoint(distance);
  node()->SetPosition({p.x, p.y, node()->position().z});
}
