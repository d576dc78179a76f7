// A canvas: the root of an interface. Screen overlay canvases cover the screen and draw
// over everything; camera canvases lie in front of their camera at planeDistance, fill its
// view and are drawn by it (so a camera's render into a target includes them); world
// canvases are placed in the scene by their node and drawn by every camera that sees
// them. A screen canvas is (screen pixels / scale) canvas units in size; the scale comes
// from a CanvasScaler on the node, else from scaleFactor.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;     // world units in front of the camera
  int sortingOrder = 0;          // higher draws later, on top
  bool overrideSorting = false;  // a nested canvas that sorts on its own
  float scaleFactor = 1;

  // No canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // A camera canvas without a camera behaves as an overlay.
  RenderMode effectiveMode() const;
  // The camera that sees this canvas for touches: its camera (world canvases without one:
  // the main camera); null for overlays.
  Camera* eventCamera() const;
  // The scale from canvas units to screen pixels.
  float scale() const;
  // The area it covers on the screen, pixels: x, y, width, height.
  Vector4 screenRect() const;
  // The canvas rectangle's size, canvas units.
  Vector2 CanvasSize() const;
  // Sets a screen canvas's node over its screen or in front of its camera.
  void PlaceRoot();

  void OnEnable() override;
};

}  // namespace engine
