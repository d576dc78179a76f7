// The hidden gesture that opens the debug console: a burst of taps on an invisible button,
// enough of them (the gesture count) within the gesture window of seconds after the first,
// shows the screen "KWB Debugger". Both numbers come from data/settings.json
// ("debugGestureTaps", "debugGestureWindow").
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class ButtonDebugMode : public engine::Component {
  ENGINE_COMPONENT(ButtonDebugMode)

 public:
  static constexpr int kDefaultGestureCount = 5;
  static constexpr float kDefaultGestureWindow = 3;  // seconds

  float firstTouchTime = 0;  // game time of the burst's first tap
  int numTouches = 0;        // taps counted in this burst

  // Taps that open the console, and the seconds after the first tap they must fall into.
  int gestureCount = kDefaultGestureCount;
  float gestureWindow = kDefaultGestureWindow;

  // One tap on the hidden button.
  void Touch();

  void Awake() override;
  void Start() override;
};
