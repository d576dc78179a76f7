// The interface's part of the frame: at the start of each frame it places the screen
// canvases, brings every rectangle up to date and runs the enabled layout groups (so touch
// tests see this frame's layout); for the renderer it turns every canvas into triangles,
// in drawing order (canvases by sorting order, elements parents before children); and it
// answers which elements lie under a screen point, top-most first.
//
// Particle systems under a screen overlay canvas are drawn with it, in their place among
// the elements, as flat squares in the system's own units (canvas units, so a burst keeps
// its look on every screen size) and faded by the canvas groups above them; cameras leave
// them out. Under camera and world canvases the cameras draw them as everywhere else.
#pragma once

#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/render/canvas_draw_source.h"
#include "platform/ui/ui_raycast_result.h"

namespace engine {

class Canvas;
class Graphic;
class Node;
class ParticleSystem;
class RectTransform;

class UiSystem : public EngineSystem, public CanvasDrawSource {
 public:
  // The current engine's interface system, made when missing.
  static UiSystem& Get();
  static UiSystem* Find();

  // After the input system (-100), before the gestures (-50), which ask it about touches.
  int Priority() const override { return -60; }
  void PollInput() override { UpdateCanvases(); }

  void CollectCameraUi(const Camera& camera, std::vector<VertexBatch>& out) override;
  void CollectOverlayUi(int width, int height, std::vector<VertexBatch>& out) override;
  bool DrawsParticleSystem(const ParticleSystem& system) const override;

  void UpdateCanvases();
  // Elements that take touches under the point, top-most first.
  std::vector<UiRaycastResult> Raycast(const Vector2& screenPosition) const;
  bool IsOverUi(const Vector2& screenPosition) const { return !Raycast(screenPosition).empty(); }
  // The point in the rectangle's own space (around its pivot) under a screen point; false
  // when the point's ray misses the rectangle's plane.
  bool ScreenPointToLocalPoint(const RectTransform& rect, const Vector2& screenPosition,
                               Vector2& local) const;
  // The triangles of one canvas in world space (for a screen overlay: screen pixels).
  void BuildCanvas(Canvas& canvas, std::vector<VertexBatch>& out) const;

 private:
  // An element, or a particle system of the canvas (then graphic is null).
  struct Drawn {
    Graphic* graphic;
    ParticleSystem* particles;
    float alpha;
    bool blocksRaycasts;
  };
  static void AddParticles(const ParticleSystem& system, float alpha,
                           std::vector<VertexBatch>& out);
  static std::vector<Canvas*> RootCanvases();
  static void Collect(Node* node, float alpha, bool blocks, std::vector<Drawn>& out);
  static std::vector<Drawn> Elements(Canvas& canvas);
};

}  // namespace engine
