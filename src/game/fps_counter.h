// The frame-rate meter: the mean of the instantaneous frame rates over each interval of
// real time, read by the quality adaptation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class fpsCounter : public engine::Component {
  ENGINE_COMPONENT(fpsCounter)

 public:
  float updateInterval = 1;  // seconds of real time per reading
  float accum = 0;           // sum of the instantaneous rates of this interval
  int frames = 0;            // frames of this interval
  float timeleft = 0;        // seconds left in this interval
  float fps = 15;            // the reading: mean rate of the last finished interval
  float lastSample = 0;      // real time of the previous frame

  void Start() override;
  void Update() override;
};
