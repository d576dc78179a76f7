/*
 * Answers every screen query from one shared state, which starts at the defaults and changes
 * through the setters.
 */
#include "platform/render/screen.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
ScreenState& State() {
  static ScreenState state;
  return state;
}

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
ScreenOrientation Screen::orientation() { return State().orientation; }

void Screen::SetResolution(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : kDefaultDpi; }

void Screen::SetOrientation(ScreenOrientation orientation) {
  ScreenState& s = State();
  s.orientation = orientation;
  // AutoRotation names no side to turn to, so the size stays.
  if (orientation == ScreenOrientation::AutoRotation) return;
  // 1280 x 720 set to Portrait becomes 720 x 1280; PortraitUpsideDown after that swaps nothing, as
  // the size is already upright.
  bool portraitSize = s.height > s.width;
  if (IsPortrait(orientation) != portraitSize) std::swap(s.width, s.height);
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
