// How the desktop window opens.
#pragma once

#include <string>

namespace engine {

struct WindowOptions {
  std::string title = "Tessaro";
  int width = 1280;  // pixels
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized, borderless
  bool vsync = true;
  bool hidden = false;  // for screenshots and tests: draw without showing a window
  // SDL's video driver ("x11", "wayland", "offscreen"); empty lets SDL choose, and when no
  // display can be opened the off-screen driver is tried.
  std::string videoDriver;
  // With no input system reading SDL's events, the window empties the queue itself.
  bool consumeEvents = false;
};

}  // namespace engine
