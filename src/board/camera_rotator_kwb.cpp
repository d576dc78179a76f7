/*
 * Each update applies three steps to one node: turn it by the gyroscope's rate, clamp its local
 * Euler angles to the limits, then pull its rotation towards identity. The node's own rotation is
 * the only state carried between frames, so the pull works against whatever turn has built up.
 */
#include "board/camera_rotator_kwb.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

ENGINE_REGISTER(CameraRotatorKWB, engine::Component) {
  ENGINE_FIELD(nullRotSpeed);
  ENGINE_FIELD(nullEaseSpeed);
  ENGINE_FIELD(yToZ);
  ENGINE_FIELD(lockX);
  ENGINE_FIELD(xLimitMin);
  ENGINE_FIELD(xLimitMax);
  ENGINE_FIELD(yLimitMin);
  ENGINE_FIELD(yLimitMax);
}

float CameraRotatorKWB::WrapAngle(float angle) {
  angle = std::fmod(angle, 360.f);
  if (angle > 180) return angle - 360;
  return angle;
}

float CameraRotatorKWB::UnwrapAngle(float angle) {
  if (angle >= 0) return angle;
  return 360 - std::fmod(-angle, 360.f);
}

void CameraRotatorKWB::Start() {
  // The platform reads the gyroscope whenever the device has one: nothing to switch on.
}

void CameraRotatorKWB::Update() {
  engine::Node* n = node();
  const engine::Vector3 r = engine::Input::gyro().rotationRateUnbiased;
  const float ax = lockX ? 0 : -r.x * nullRotSpeed;
  const float ay = -r.y * nullRotSpeed;
  n->Rotate(yToZ ? engine::Vector3(ax, 0, ay) : engine::Vector3(ax, ay, 0), true);

  engine::Vector3 e = n->localEulerAngles();
  // The limits are signed, so the angles must be wrapped before clamping: a read-out of 350
  // becomes -10, which a range of -15 to 15 keeps, whereas a raw 350 would be cut to 15.
  e = {WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z)};
  e.x = std::clamp(e.x, xLimitMin, xLimitMax);
  if (yToZ) {
    e.z = std::clamp(e.z, yLimitMin, yLimitMax);
  } else {
    e.y = std::clamp(e.y, yLimitMin, yLimitMax);
  }
  // Back to non-negative angles: -10 is written as 350.
  n->SetLocalEulerAngles({UnwrapAngle(e.x), UnwrapAngle(e.y), UnwrapAngle(e.z)});

  n->SetRotation(engine::math::Slerp(n->rotation(), engine::math::Identity(),
                                     nullEaseSpeed * engine::Time::deltaTime()));
}
