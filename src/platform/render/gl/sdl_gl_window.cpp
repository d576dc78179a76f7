/*
 * Opens an SDL window with its OpenGL context, trying one video driver after another, and keeps
 * its size, fullscreen and sync state. Input arrives in two stages: Watch runs as SDL queues an
 * event and only sets flags or asks the engine to quit, then ProcessEvents applies the flags. A
 * resize or fullscreen key therefore takes effect at the next ProcessEvents call.
 */
#include "platform/render/gl/sdl_gl_window.h"

#include <dlfcn.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/gl/gl_api.h"

namespace engine {

namespace {

// Mesa's drivers allocate when they load and leave it when SDL unloads them, which the
// leak checker of sanitizer builds reports at exit. Keeping them loaded for the life of the
// process (as a running game does anyway) makes those allocations reachable.
void KeepGlDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  static bool done = false;
  if (done) return;
  done = true;
  const char* libraries[] = {"libEGL.so.1",        "libEGL_mesa.so.0",
                             "libGLX_mesa.so.0",   "libGL.so.1",
                             "libGLdispatch.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  // RTLD_NODELETE keeps a library mapped even after its last dlclose. A library that is not
  // installed just yields null, which is ignored.
  for (const char* lib : libraries) dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
#endif
}

bool InitVideo(const std::string& driver, std::string& error) {
  // The hint must be set before the video subsystem starts, since SDL picks its driver then. The
  // last argument 0 of setenv leaves an EGL_PLATFORM already in the environment as it is.
  if (!driver.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    // The off-screen driver draws through EGL with no display at all.
    if (driver == "offscreen") setenv("EGL_PLATFORM", "surfaceless", 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error =
        std::string("SDL video (") + (driver.empty() ? "default" : driver) + "): " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlGlWindow> SdlGlWindow::Open(const WindowOptions& options, std::string& error) {
  KeepGlDriversLoaded();
  std::vector<std::string> drivers = {options.videoDriver};
  // Only an unnamed driver gets the fallback; a driver asked for by name either works or fails the
  // call.
  if (options.videoDriver.empty()) drivers.push_back("offscreen");
  std::unique_ptr<SdlGlWindow> w(new SdlGlWindow());
  std::string reasons;
  for (const std::string& driver : drivers) {
    std::string why;
    if (!InitVideo(driver, why)) {
      // Failures of all attempts are joined, for example "SDL video (default): ...; SDL video
      // (offscreen): ...", so the final error explains each one.
      reasons += (reasons.empty() ? "" : "; ") + why;
      continue;
    }
    // Attributes are global to SDL and are read when the window and context are created, so they
    // are set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->window_ && w->context_) {
      w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : driver;
      break;
    }
    // SDL_GetError is read before the clean-up below, which could replace its message.
    reasons += (reasons.empty() ? "" : "; ") + std::string("OpenGL 3.3 core (") +
               (driver.empty() ? "default" : driver) + "): " + SDL_GetError();
    if (w->window_) SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    // Balances the InitVideo of this attempt, so that the next round starts the subsystem afresh
    // with another driver.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!w->context_) {
    error = reasons;
    return nullptr;
  }
  // The swap interval set below belongs to the current context, so this comes first.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->fullscreen_ = options.fullscreen;
  w->consumeEvents_ = options.consumeEvents;
  w->SetVSync(options.vsync);
  w->RefreshSize();
  // The watch holds the raw pointer, which stays valid when the unique_ptr is moved to the caller;
  // the destructor removes it.
  SDL_AddEventWatch(&SdlGlWindow::Watch, w.get());
  return w;
}

SdlGlWindow::~SdlGlWindow() {
  // Goes first so that no event reaches a half-destroyed object; the context is then deleted
  // before the window it draws to.
  SDL_DelEventWatch(&SdlGlWindow::Watch, this);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlGlWindow::glVersion() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v ? v : "";
}

std::string SdlGlWindow::glRenderer() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return v ? v : "";
}

// Events of other windows are skipped by comparing the window id, while quit and key events count
// whichever window they came from.
int SdlGlWindow::Watch(void* self, SDL_Event* e) {
  auto* w = static_cast<SdlGlWindow*>(self);
  if (e->type == SDL_WINDOWEVENT && SDL_GetWindowFromID(e->window.windowID) == w->window_) {
    if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        e->window.event == SDL_WINDOWEVENT_RESIZED)
      w->sizeChanged_ = true;
    if (e->window.event == SDL_WINDOWEVENT_CLOSE)
      if (Engine* engine = Engine::TryGet()) engine->RequestQuit();
  } else if (e->type == SDL_QUIT) {
    if (Engine* engine = Engine::TryGet()) engine->RequestQuit();
  } else if (e->type == SDL_KEYDOWN && !e->key.repeat) {
    const SDL_Keycode k = e->key.keysym.sym;
    if (k == SDLK_F11 || (k == SDLK_RETURN && (e->key.keysym.mod & KMOD_ALT)))
      w->toggleRequested_ = true;
  }
  // SDL ignores the result of an event watch.
  return 0;
}

void SdlGlWindow::RefreshSize() {
  int w = 0, h = 0;
  // Asks for pixels, not window units: on a high-density display a 1280 x 720 window may have a
  // 2560 x 1440 drawable. Sizes of zero become 1, so width and height are always positive.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  width_ = w > 0 ? w : 1;
  height_ = h > 0 ? h : 1;
}

void SdlGlWindow::SetFullscreen(bool fullscreen) {
  // The flag follows only a successful switch, so after a failure the next toggle tries the same
  // change again.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = fullscreen;
  RefreshSize();
}

void SdlGlWindow::SetVSync(bool vsync) {
  // Adaptive sync first (late frames tear instead of waiting a whole refresh), then plain.
  if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!vsync) SDL_GL_SetSwapInterval(0);
  vsync_ = vsync;
}

int SdlGlWindow::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // A negative index means SDL could not tell the display, and a rate of 0 means the mode does not
  // state one; both end in the fallback.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

void SdlGlWindow::ProcessEvents() {
  if (consumeEvents_) {
    // Pumping queues the pending events and so runs Watch on them; flushing afterwards discards
    // the queue but not the flags Watch has set.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  if (toggleRequested_) {
    toggleRequested_ = false;
    ToggleFullscreen();
  }
  if (sizeChanged_) {
    sizeChanged_ = false;
    RefreshSize();
  }
  // Some drivers change the drawable without an event (high-density displays).
  RefreshSize();
}

void SdlGlWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
