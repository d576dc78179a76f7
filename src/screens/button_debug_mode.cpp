/*
 * Counts quick taps on a button and opens a debug screen once enough of them arrive in time, with
 * limits that Awake may take from the settings file.
 */
#include "screens/button_debug_mode.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/assets/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "screens/guis.h"

ENGINE_REGISTER(ButtonDebugMode, engine::Component) { ENGINE_METHOD(Touch); }

void ButtonDebugMode::Awake() {
  std::ifstream in(engine::ContentFolder::Root() / "settings.json", std::ios::binary);
  if (!in) return;
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  if (!settings.is_object()) return;
  // Each value replaces its default only if usable: 5.0 taps is ignored as not an integer, while a
  // window of 2 is accepted as a number.
  const auto taps = settings.find("debugGestureTaps");
  if (taps != settings.end() && taps->is_number_integer() && taps->get<int>() >= 1)
    gestureCount = taps->get<int>();
  const auto window = settings.find("debugGestureWindow");
  if (window != settings.end() && window->is_number() && window->get<float>() > 0)
    gestureWindow = window->get<float>();
}

void ButtonDebugMode::Start() { numTouches = 0; }

void ButtonDebugMode::Touch() {
  const float now = engine::Time::time();
  if (numTouches == 0) {
    firstTouchTime = now;
    numTouches = 1;
  } else {
    ++numTouches;
  }
  // The window is measured from the first tap, not the previous one. With the defaults, taps at
  // 10, 10.5, 11, 11.5 and 12 open the screen; a fifth tap at 13.5 resets the count instead.
  if (now > firstTouchTime + gestureWindow) {
    // Too slow: this tap is dropped and the next one starts a new burst.
    numTouches = 0;
  } else if (numTouches >= gestureCount) {
    numTouches = 0;
    if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI("KWB Debugger", true, Transition::Cut, 1);
  }
}
