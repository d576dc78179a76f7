// Turns its node with the device's rotation rate, within angle limits, and eases it back
// to rest, so a tilt of the phone sways the view a little.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class CameraRotatorKWB : public engine::Component {
  ENGINE_COMPONENT(CameraRotatorKWB)

 public:
  float nullRotSpeed = 1;       // degrees of turn per frame per radian per second of rate
  float nullEaseSpeed = 0.35f;  // fraction per second of the way back to rest
  bool yToZ = false;            // the device's y rotation turns the node about z
  bool lockX = false;           // the device's x rotation is ignored
  float xLimitMin = -180, xLimitMax = 180;  // degrees
  float yLimitMin = -180, yLimitMax = 180;  // degrees (of z when yToZ)

  // The angle mod 360 keeping its sign, then minus 360 above 180: into (-360, 180].
  static float WrapAngle(float angle);
  // The same angle in [0, 360).
  static float UnwrapAngle(float angle);

  void Start() override;
  void Update() override;
};
