/*
 * Drains SDL's event queue and turns its events into the engine's input records, with positions in
 * pixels from the bottom-left corner. Poll is the entry point: it passes an event to the
 * registered hooks first, then to Translate, which appends to the caller's InputEvents or acts
 * directly on Engine and Screen. The gyroscope rate and the touch flag stay in the object between
 * polls and are copied out once the queue is empty. The constructor records which SDL subsystems
 * it started, and Poll and the destructor go by those flags.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"

namespace engine {

namespace {
KeyCode KeyFromSdl(SDL_Keycode k) {
  // The three ranges map by offset, so KeyCode must keep its letters, digits and F-keys
  // consecutive and in SDL's order: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2.
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    // Translate drops keys that map to None.
    default:
      return KeyCode::None;
  }
}

// SDL numbers the buttons left, middle, right, while the result is 0 left, 1 right, 2 middle, so a
// subtraction would swap the last two. Other buttons give -1, which Translate skips.
int ButtonFromSdl(std::uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}
}  // namespace

SdlInput::SdlInput() {
  ok_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (!ok_) {
    Debug::LogError(std::string("SDL input could not start: ") + SDL_GetError());
    return;
  }
  // The gyroscope is optional: most desktops have none.
  sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (sensorsStarted_) {
    // Takes the first gyroscope that opens; one that fails to open does not end the search.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_GYRO) continue;
      gyroSensor_ = SDL_SensorOpen(i);
      if (gyroSensor_) break;
    }
  }
  gyro_.enabled = gyroSensor_ != nullptr;
}

SdlInput::~SdlInput() {
  // The sensor is closed before the subsystem it belongs to is shut down.
  if (gyroSensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(gyroSensor_));
  if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Tokens count up from 1 and are not reused, and the map is ordered by token, so hooks run in the
// order they were added.
std::uint64_t SdlInput::AddEventHook(EventHook hook) {
  std::uint64_t token = nextHook_++;
  hooks_[token] = std::move(hook);
  return token;
}

void SdlInput::RemoveEventHook(std::uint64_t token) { hooks_.erase(token); }

// Scales window units to pixels, then flips y. In an 800x600 window backed by 1600x1200 pixels,
// with a screen height of 1200, (100, 50) scales to (200, 100) and returns (200, 1100). An unknown
// window leaves the scale at 1.
Vector2 SdlInput::WindowToScreen(std::uint32_t windowId, int x, int y) const {
  float sx = static_cast<float>(x);
  float sy = static_cast<float>(y);
  // Window coordinates may be smaller than pixels on high-density displays.
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    if (ww > 0 && wh > 0) {
      sx *= static_cast<float>(pw) / static_cast<float>(ww);
      sy *= static_cast<float>(ph) / static_cast<float>(wh);
    }
  }
  return {sx, static_cast<float>(Screen::height()) - sy};
}

void SdlInput::Translate(const SDL_Event& e, InputEvents& out) {
  using Finger = InputEvents::Finger;
  switch (e.type) {
    // On a 1600x1200 screen a finger at (0.5, 0.25) lands at (800, 900).
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      touchSeen_ = true;
      // Finger positions come normalised over the window, from its top-left corner.
      Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
      Finger::Kind kind = e.type == SDL_FINGERDOWN ? Finger::Down
                          : e.type == SDL_FINGERUP ? Finger::Up
                                                   : Finger::Move;
      // The -1 asks for no particular id; TouchTracker::FreeId then picks the lowest free one.
      out.fingers.push_back({kind, static_cast<std::int64_t>(e.tfinger.fingerId), -1, p});
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // made up from a finger
      out.mouseMoved = true;
      out.mousePosition = WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also sends mouse events for touches; letting them through would report one finger
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = ButtonFromSdl(e.button.button);
      if (button < 0) break;
      out.buttons.push_back({button, e.type == SDL_MOUSEBUTTONDOWN,
                             WindowToScreen(e.button.windowID, e.button.x, e.button.y)});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives one down and one up.
      if (e.key.repeat) break;
      KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k != KeyCode::None) out.keys.push_back({k, e.type == SDL_KEYDOWN});
      break;
    }
    case SDL_SENSORUPDATE:
      if (gyroSensor_ &&
          e.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(gyroSensor_))) {
        gyro_.rotationRate = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
        // SDL hands over calibrated rates: the drift is already removed.
        gyro_.rotationRateUnbiased = gyro_.rotationRate;
      }
      break;
    case SDL_WINDOWEVENT:
      // On the desktop a minimised window is the game in the background: it saves then,
      // and reloads what it let go when the window comes back.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        if (Engine* en = Engine::TryGet()) en->ApplicationPause(true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
        // SDL also sends RESTORED when a window leaves the maximised state; the flag keeps that
        // from resuming a game that was not paused.
        minimised_ = false;
        if (Engine* en = Engine::TryGet()) en->ApplicationPause(false);
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
          // The size is asked for in pixels because the event itself carries window units.
          int pw = 0, ph = 0;
          SDL_GetWindowSizeInPixels(w, &pw, &ph);
          Screen::SetResolution(pw, ph);
        }
      }
      break;
    case SDL_QUIT:
      if (Engine* en = Engine::TryGet()) en->RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (Engine* en = Engine::TryGet()) en->ApplicationPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (Engine* en = Engine::TryGet()) en->ApplicationPause(false);
      break;
    default:
      break;
  }
}

void SdlInput::Poll(InputEvents& out) {
  if (!ok_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!hooks_.empty()) {
      // A hook may remove itself.
      auto hooks = hooks_;
      // The loop runs over a copy, so a hook added during this event first sees the next one, and
      // one removed by an earlier hook still gets this one.
      for (auto& [token, hook] : hooks) hook(e);
    }
    Translate(e, out);
  }
  out.gyro = gyro_;
  out.touchScreen = touchSeen_ || SDL_GetNumTouchDevices() > 0;
}

}  // namespace engine
