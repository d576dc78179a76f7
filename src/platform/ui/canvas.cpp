/*
 * Works out where a canvas lies, how large it is and how its units map to pixels. Almost
 * everything starts from effectiveMode, which settles the case of a camera canvas without a
 * camera; screenRect and scale build on it, and CanvasSize and PlaceRoot on those. PlaceRoot then
 * moves and scales the node of a root screen canvas, while world and nested canvases keep the
 * placement of their nodes.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {
// Divides by the parent's scale so that the node ends at the wanted world scale: 2 under a parent
// scaled by 4 becomes a local 0.5.
void SetWorldScale(Node* n, const Vector3& scale) {
  const Vector3 parent = n->parent() ? n->parent()->lossyScale() : Vector3(1);
  n->SetLocalScale({scale.x / parent.x, scale.y / parent.y, scale.z / parent.z});
}
}  // namespace

ENGINE_REGISTER(Canvas, Component) {
  ENGINE_FIELD(renderMode);
  ENGINE_FIELD(worldCamera);
  ENGINE_FIELD(planeDistance);
  ENGINE_FIELD(sortingOrder);
  ENGINE_FIELD(overrideSorting);
  ENGINE_FIELD(scaleFactor);
}

bool Canvas::isRootCanvas() const {
  for (const Node* n = node()->parent(); n; n = n->parent())
    if (n->GetComponent<Canvas>()) return false;
  return true;
}

// Each canvas met on the way up replaces the last, so the topmost wins, or this one when none is
// above.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Node* n = node()->parent(); n; n = n->parent())
    if (Canvas* c = n->GetComponent<Canvas>()) root = c;
  return root;
}

// A result of ScreenSpaceCamera therefore means worldCamera is set; screenRect and PlaceRoot
// dereference it on that ground.
RenderMode Canvas::effectiveMode() const {
  if (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera)
    return RenderMode::ScreenSpaceOverlay;
  return renderMode;
}

Camera* Canvas::eventCamera() const {
  switch (effectiveMode()) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera.get();
    case RenderMode::WorldSpace:
      return worldCamera ? worldCamera.get() : Camera::main();
  }
  return nullptr;
}

Vector4 Canvas::screenRect() const {
  if (effectiveMode() == RenderMode::ScreenSpaceCamera) return worldCamera->pixelRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// A CanvasScaler on the node overrides scaleFactor. A factor of 0 or less counts as 1, which keeps
// the division in CanvasSize valid.
float Canvas::scale() const {
  if (effectiveMode() == RenderMode::WorldSpace) return 1;
  const Vector4 r = screenRect();
  if (const auto* scaler = node()->GetComponent<CanvasScaler>())
    return scaler->ScaleFor({r.z, r.w});
  return scaleFactor > 0 ? scaleFactor : 1;
}

Vector2 Canvas::CanvasSize() const {
  if (effectiveMode() == RenderMode::WorldSpace) {
    const auto* rt = node()->GetComponent<RectTransform>();
    return rt ? rt->sizeDelta : Vector2(0, 0);
  }
  // A 1920 by 1080 screen at scale 2 is 960 by 540 canvas units.
  const Vector4 r = screenRect();
  const float s = scale();
  return {r.z / s, r.w / s};
}

void Canvas::PlaceRoot() {
  if (!isRootCanvas()) return;
  const RenderMode mode = effectiveMode();
  if (mode == RenderMode::WorldSpace) return;
  const float s = scale();
  if (mode == RenderMode::ScreenSpaceOverlay) {
    // Canvas space is screen pixels over the scale, centred on the screen.
    const Vector4 r = screenRect();
    node()->SetPositionAndRotation({r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0}, math::Identity());
    SetWorldScale(node(), Vector3(s));
    return;
  }
  // In front of the camera, facing it, one canvas unit covering `s` of its pixels.
  const Camera& cam = *worldCamera;
  const Node& cn = *cam.node();
  // At least 1, so that an empty viewport does not divide by zero below.
  const float pixelHeight = std::max(1.0f, cam.pixelRect().w);
  // World height the camera sees at planeDistance. With a 60 degree field of view and a distance
  // of 100 it is about 115.5, so on 1080 pixels one pixel is about 0.107 world units, and a canvas
  // unit is s times that.
  const float viewHeight =
      cam.orthographic ? 2.0f * cam.orthographicSize
                       : 2.0f * planeDistance * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  node()->SetPositionAndRotation(cn.position() + cn.forward() * planeDistance, cn.rotation());
  SetWorldScale(node(), Vector3(s * viewHeight / pixelHeight));
}

void Canvas::OnEnable() { UiSystem::Get(); }

}  // namespace engine
