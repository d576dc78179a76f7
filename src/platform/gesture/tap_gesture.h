// A tap: a touch that goes down on the node and comes up within timeLimit seconds,
// never having strayed more than distanceLimit from where it went down. The distance is
// in centimetres of the screen, so a tap needs the same care on a phone and on a
// tablet; Screen::dpi turns it into pixels (0.5 cm is 19 px at 96 dpi, 63 px at 320 dpi).
// Each finger is judged on its own: two fingers tapping give two taps.
#pragma once

#include <map>

#include "platform/gesture/gesture.h"
#include "platform/gesture/signal.h"

namespace engine {

class TapGesture : public Gesture {
  ENGINE_COMPONENT(TapGesture)

 public:
  static constexpr float kDefaultTimeLimit = 0.5f;      // seconds
  static constexpr float kDefaultDistanceLimit = 0.5f;  // centimetres

  float timeLimit = kDefaultTimeLimit;
  float distanceLimit = kDefaultDistanceLimit;

  // Fired with the touch as it came up.
  Signal<const TouchPoint&> tapped;

  // distanceLimit in pixels on this screen.
  float distanceLimitPixels() const;

  void TouchBegan(const TouchPoint& t) override;
  void TouchMoved(const TouchPoint& t) override;
  void TouchEnded(const TouchPoint& t) override;
  void TouchCancelled(const TouchPoint& t) override;
  void OnDisable() override;

 private:
  struct Candidate {
    Vector2 start{0, 0};
    float startTime = 0;
    bool failed = false;
  };
  std::map<int, Candidate> candidates_;  // by finger id
};

}  // namespace engine
