/*
 * Keeps the list of enabled cameras and maps points between world, viewport and screen. World
 * points pass through the view and projection matrices to the viewport, then through pixelRect to
 * pixels; the way back rebuilds a camera-space point from the depth in z instead of inverting the
 * projection. Rays and frustum planes rest on the same pose and lens fields, and nothing is
 * cached, so a changed field counts from the next call.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/screen.h"

namespace engine {

ENGINE_REGISTER(Camera, Component) {
  ENGINE_FIELD(orthographic);
  ENGINE_FIELD(fieldOfView);
  ENGINE_FIELD(orthographicSize);
  ENGINE_FIELD(nearClipPlane);
  ENGINE_FIELD(farClipPlane);
  ENGINE_FIELD(rect);
  ENGINE_FIELD(depth);
  ENGINE_FIELD(backgroundColor);
  ENGINE_FIELD(clearFlags);
  ENGINE_FIELD(cullingMask);
}

void RegisterCameraTypes() { RegisterType<Camera>(); }

namespace {
// Cameras that are enabled on active nodes, with the engine each lives in (a test may
// run one engine inside another). Refs, so a camera torn down with its engine can never
// be handed out.
struct LiveCamera {
  Ref<Camera> camera;
  const Engine* engine;
};
// A function-local static is built on first use, so the list exists however early a camera
// enables.
std::vector<LiveCamera>& LiveCameras() {
  static std::vector<LiveCamera> cameras;
  return cameras;
}

Vector4 ClampedRect(const Vector4& r) {
  // Edges are clamped rather than sizes, so a rect at x -0.5 with width 1 keeps only its visible
  // half: x 0, width 0.5. A rect wholly off screen ends with zero width or height.
  float x0 = std::clamp(r.x, 0.0f, 1.0f);
  float y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f);
  float y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Camera::OnEnable() {
  auto& cams = LiveCameras();
  // Removing this camera before adding it keeps it listed once and puts it last when enabled
  // again. Entries whose camera is gone are swept out on the way.
  std::erase_if(cams,
                [this](const LiveCamera& c) { return c.camera == nullptr || c.camera == this; });
  cams.push_back({Ref<Camera>(this), Engine::TryGet()});
}

void Camera::OnDisable() {
  std::erase_if(LiveCameras(),
                [this](const LiveCamera& c) { return c.camera == nullptr || c.camera == this; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  const Engine* current = Engine::TryGet();
  // The list is shared by all engines, so entries from any engine but the current one are skipped.
  for (const auto& c : LiveCameras())
    if (Camera* cam = c.camera.get(); cam && c.engine == current && cam->isActiveAndEnabled())
      out.push_back(cam);
  return out;
}

Camera* Camera::main() {
  for (Camera* cam : allCameras())
    if (cam->node()->CompareTag("MainCamera")) return cam;
  return nullptr;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

Vector4 Camera::pixelRect() const {
  Vector4 r = ClampedRect(rect);
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  return {r.x * w, r.y * h, r.z * w, r.w * h};
}

// Rounds to the nearest pixel: half of a 1365 pixel screen is 682.5 and gives 683.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  Vector4 p = pixelRect();
  // An empty viewport still answers with a usable ratio.
  return p.w > 0 && p.z > 0 ? p.z / p.w : 1.0f;
}

void Camera::SetAspect(float a) { aspectOverride_ = a > 0 ? a : 0; }
void Camera::ResetAspect() { aspectOverride_ = 0; }

Matrix4 Camera::cameraToWorldMatrix() const {
  return glm::translate(Matrix4(1), node()->position()) * glm::mat4_cast(node()->rotation());
}

Matrix4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Matrix4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic) {
    // The half width follows from the half height: size 5 at aspect 2 shows x from -10 to 10.
    float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 cam = worldToCameraMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * cam;
  // A point in the camera's plane has no projection; report the centre line's infinity
  // rather than NaN.
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // z is the camera-space depth, not the clip depth, which is what ViewportToWorldPoint expects
  // back. Behind a perspective camera w is negative and x and y come out mirrored, so callers
  // should check that z is positive.
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, cam.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Vector4 p = pixelRect();
  return {p.x + v.x * p.z, p.y + v.y * p.w, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Vector4 p = pixelRect();
  // An empty viewport divides by 1 instead of 0, so the result stays finite.
  float w = p.z > 0 ? p.z : 1;
  float h = p.w > 0 ? p.w : 1;
  return {(s.x - p.x) / w, (s.y - p.y) / h, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  float a = aspect();
  float nx = v.x * 2 - 1;
  float ny = v.y * 2 - 1;
  Vector3 cam;
  if (orthographic) {
    cam = {nx * orthographicSize * a, ny * orthographicSize, v.z};
  } else {
    // At depth z the view's half height is z * t. With a 90 degree field of view t is 1, so
    // viewport (1, 0.5) at depth 10 and aspect 1 becomes camera point (10, 0, 10).
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    cam = {nx * v.z * t * a, ny * v.z * t, v.z};
  }
  return Vector3(cameraToWorldMatrix() * Vector4(cam, 1));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  // The incoming z is ignored. A perspective ray needs a non-zero near distance, since at 0 this
  // point is the camera's own position and leaves no direction.
  Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(onNear, node()->forward());
  return Ray(onNear, onNear - node()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  Matrix4 m = projectionMatrix() * worldToCameraMatrix();
  // Rows of the combined matrix (glm is column-major: m[column][row]).
  auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vector4 r0 = row(0), r1 = row(1), r3 = row(3);
  // A point is inside when -w <= x <= w and likewise for y, so w + x >= 0 gives the left plane and
  // w - x >= 0 the right. Dividing by the normal's length below turns the values into world
  // distances.
  const Vector4 raw[4] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 4; ++i) {
    Vector3 n(raw[i]);
    float len = glm::length(n);
    planes[i] = Plane(n / len, raw[i].w / len);
  }
  // Near and far straight from the pose: from the matrix they lose digits at far depths.
  const Vector3 pos = node()->position();
  const Vector3 fwd = node()->forward();
  // For a camera at z 2 facing +Z with near 0.3, the offset is -2.3, so the distance is zero at z
  // 2.3.
  planes[4] = Plane(fwd, -(glm::dot(fwd, pos) + nearClipPlane));
  planes[5] = Plane(-fwd, glm::dot(fwd, pos) + farClipPlane);
  return planes;
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
  for (const Plane& p : planes) {
    // Reach is how far the box extends from its centre along the normal. A centre 3 units outside
    // with reach 2 gives -1 and is rejected; with reach 3 the box touches the plane and is kept.
    float reach = glm::dot(bounds.extents, glm::abs(p.normal));
    if (p.GetDistanceToPoint(bounds.center) + reach < 0) return false;
  }
  return true;
}

}  // namespace engine
