// The desktop window: an SDL2 window with an OpenGL 3.3 core context, resizable, with a
// fullscreen toggle (F11, or Alt+Enter) and vertical sync. Window events are watched as
// SDL queues them, whoever reads the queue: a resize changes the drawable size, closing the
// window asks the engine to quit.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl/window_options.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlGlWindow {
 public:
  // Nothing, with `error` set, when no window or no context can be made.
  static std::unique_ptr<SdlGlWindow> Open(const WindowOptions& options, std::string& error);
  ~SdlGlWindow();
  SdlGlWindow(const SdlGlWindow&) = delete;
  SdlGlWindow& operator=(const SdlGlWindow&) = delete;

  int drawableWidth() const { return width_; }
  int drawableHeight() const { return height_; }
  const std::string& videoDriver() const { return driver_; }
  // "4.5 (Core Profile) Mesa ...", "llvmpipe ..."
  std::string glVersion() const;
  std::string glRenderer() const;

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetVSync(bool vsync);
  bool vsync() const { return vsync_; }
  // The refresh rate of the display the window is on, frames a second; 60 when the display
  // does not say (Xvfb, some drivers).
  int refreshRate() const;

  // Applies what the event watch noticed (size, fullscreen key); empties SDL's queue when
  // nothing else reads it.
  void ProcessEvents();
  void Swap();

 private:
  SdlGlWindow() = default;
  static int Watch(void* self, SDL_Event* event);
  void RefreshSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string driver_;
  int width_ = 0;
  int height_ = 0;
  bool fullscreen_ = false;
  bool vsync_ = true;
  bool toggleRequested_ = false;
  bool sizeChanged_ = false;
  bool consumeEvents_ = false;
};

}  // namespace engine
