// A camera: how the world maps to the screen and back. World space is left-handed with
// Y up and +Z forward; camera space is the camera's own frame with the same axes, so a
// camera with no rotation looks down +Z. Screen points are pixels from the bottom-left
// corner, viewport points run 0..1 over the camera's viewport rect, and the z of either
// is the depth in front of the camera in world units. All of it is plain maths, so
// headless runs answer it exactly as the window does.
#pragma once

#include <array>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/plane.h"
#include "platform/core/ray.h"
#include "platform/core/type_info.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  ENGINE_COMPONENT(Camera)

 public:
  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees (perspective)
  float orthographicSize = 5;  // half the view's height, world units (orthographic)
  float nearClipPlane = 0.3f;  // world units
  float farClipPlane = 1000;   // world units
  Vector4 rect{0, 0, 1, 1};    // viewport on the screen: x, y, width, height in 0..1
  float depth = 0;             // drawing order: higher depth draws later, on top
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  int cullingMask = -1;  // layers drawn (and hit by touches through this camera)

  // The first enabled camera on an active node tagged "MainCamera", or null.
  static Camera* main();
  // Every enabled camera on an active node, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();

  // Width over height of the viewport on the current screen, unless set explicitly.
  float aspect() const;
  void SetAspect(float aspect);
  void ResetAspect();

  // The viewport in screen pixels: x, y, width, height.
  Vector4 pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // World -> camera space (rotation and translation only; the node's scale is ignored).
  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  // Camera space -> clip space; depth from -1 (near) to 1 (far), x right and y up.
  Matrix4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // Rays start on the near plane; perspective rays spread from the camera's position,
  // orthographic ones run parallel to its forward axis.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

  // The view's six planes, normals inwards: left, right, bottom, top, near, far.
  std::array<Plane, 6> CalculateFrustumPlanes() const;
  // Whether a box lies at least partly inside the planes (conservative near the frustum's
  // corners, as engines do it: a box outside no single plane counts as inside).
  static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspectOverride_ = 0;  // 0: follow the screen
};

// Makes the camera type known by name for scene files.
void RegisterCameraTypes();

}  // namespace engine
