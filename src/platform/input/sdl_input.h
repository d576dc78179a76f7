// The SDL backend: polls SDL's event queue once per frame for fingers (real multi-touch),
// the mouse, keys (the Android Back key reads as Escape) and the gyroscope, and answers
// the window's own events: quit, resize (the Screen's size) and going to the background
// and back (OnApplicationPause). Other parts that need raw SDL events (text input for the
// UI) hook in before the events are read here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/input/input_backend.h"

union SDL_Event;

namespace engine {

class SdlInput : public InputBackend {
 public:
  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // False when SDL's event system could not start (then Poll reports nothing).
  bool ok() const { return ok_; }

  using EventHook = std::function<void(const SDL_Event&)>;
  std::uint64_t AddEventHook(EventHook hook);
  void RemoveEventHook(std::uint64_t token);

  void Poll(InputEvents& events) override;

 private:
  void Translate(const SDL_Event& e, InputEvents& out);
  Vector2 WindowToScreen(std::uint32_t windowId, int x, int y) const;

  bool ok_ = false;
  bool sensorsStarted_ = false;
  void* gyroSensor_ = nullptr;  // SDL_Sensor*
  Gyroscope gyro_;
  bool touchSeen_ = false;
  bool minimised_ = false;  // told the engine it went to the background
  std::map<std::uint64_t, EventHook> hooks_;
  std::uint64_t nextHook_ = 1;
};

}  // namespace engine
