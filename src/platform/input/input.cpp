/*
 * Forwards each query to the current engine's InputSystem, looked up afresh on every call, so no
 * state is kept here and a change of engine needs no care. The lookup never creates a system; the
 * null test before each use supplies the neutral answer instead.
 */
#include "platform/input/input.h"

#include "platform/input/input_system.h"

namespace engine {

int Input::touchCount() {
  InputSystem* s = InputSystem::Find();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  InputSystem* s = InputSystem::Find();
  // With two touches, indexes 0 and 1 pass, while -1 and 2 get the default touch.
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return Touch{};
  return s->touches()[index];
}

// Returns a copy, so the caller may keep the list after the next poll changes the system's own.
std::vector<Touch> Input::touches() {
  InputSystem* s = InputSystem::Find();
  return s ? s->touches() : std::vector<Touch>{};
}

bool Input::touchSupported() {
  InputSystem* s = InputSystem::Find();
  return s && s->touchSupported();
}

bool Input::GetKey(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetKeyUp(key);
}

bool Input::anyKeyDown() {
  InputSystem* s = InputSystem::Find();
  return s && s->anyKeyDown();
}

bool Input::GetMouseButton(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->GetMouseButtonUp(button);
}

Vector2 Input::mousePosition() {
  InputSystem* s = InputSystem::Find();
  return s ? s->mousePosition() : Vector2(0, 0);
}

Gyroscope Input::gyro() {
  InputSystem* s = InputSystem::Find();
  return s ? s->gyro() : Gyroscope{};
}

}  // namespace engine
