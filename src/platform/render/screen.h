// The device's screen: size in pixels, pixel density and orientation. Headless runs
// answer from settings (1280 x 720 at 96 dpi, landscape); the window backend sets them
// from the real window and display.
#pragma once

namespace engine {

enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 96;

  static int width();
  static int height();
  // Dots per inch; headless: the setting (96 unless changed).
  static float dpi();
  static ScreenOrientation orientation();

  // Pixels; sizes below 1 are taken as 1 so aspect ratios never divide by zero.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
  // Turning to portrait (or back to landscape) swaps width and height when the current
  // size does not match, as a device does when it rotates.
  static void SetOrientation(ScreenOrientation orientation);
  // Back to the headless defaults (tests start from here).
  static void Reset();
};

}  // namespace engine
