#include "game/fps_counter.h"

#include "platform/core/time.h"

ENGINE_REGISTER(fpsCounter, engine::Component) { ENGINE_FIELD(updateInterval); }

void fpsCounter::Start() {
  timeleft = updateInterval;
  lastSample = engine::Time::realtimeSinceStartup();
}

void fpsCounter::Update() {
  ++frames;
  float now = engine::Time::realtimeSinceStartup();
  float delta = now - lastSample;
  lastSample = now;
  timeleft -= delta;
  // A frame that took no measurable real time adds nothing rather than an infinite rate.
  if (delta > 0) accum += 1.0f / delta;
  if (timeleft <= 0) {
    fps = accum / frames;
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
  }
}
