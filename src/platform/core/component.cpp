/*
 * Passes a component's requests for routines, delayed calls and enabling on to the engine and
 * Lifecycle, with the component itself as the key. Nothing about routines or delayed calls is
 * stored here; they are found again by id, or by component and name. Those calls go through
 * Engine::Get(), so an engine must be current.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const TypeInfo& Component::StaticType() {
  // The lambda runs once, on the first call, so the type is added to the registry a single time.
  static const TypeInfo& info = []() -> const TypeInfo& {
    static TypeInfo t;
    t.name = "Component";
    TypeRegistry::Add(t);
    return t;
  }();
  return info;
}

const TypeInfo& Component::Type() const { return StaticType(); }

void Component::SetEnabled(bool enabled) {
  // Lifecycle hears only of real changes; setting the same value again does nothing.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Lifecycle::EnabledChanged(this);
}

Coroutine Component::StartCoroutine(Routine routine) {
  return StartCoroutine({}, std::move(routine));
}

Coroutine Component::StartCoroutine(std::string name, Routine routine) {
  // A component without a node counts as inactive. enabled() is not checked, so a disabled
  // component on an active node can still start a routine.
  if (!node_ || !node_->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the node '" +
                        (node_ ? node_->name : "") + "' is inactive!",
                    this);
    return Coroutine();
  }
  return Engine::Get().routines().Start(std::move(routine), this, std::move(name), false, true);
}

void Component::StopCoroutine(const Coroutine& c) {
  if (c) Engine::Get().routines().Stop(c.id());
}
void Component::StopCoroutine(std::string_view name) {
  Engine::Get().routines().StopByName(this, name);
}
void Component::StopAllCoroutines() { Engine::Get().routines().StopAll(this); }

void Component::Invoke(std::string_view method, float delay) {
  // RunInvokes repeats only rates above 0, so -1 means a single call.
  Engine::Get().ScheduleInvoke(this, method, delay, -1);
}
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  Engine::Get().ScheduleInvoke(this, method, delay, repeatRate);
}
void Component::CancelInvoke(std::string_view method) {
  Engine::Get().CancelInvokes(this, method, false);
}
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view method) const {
  return Engine::Get().IsInvoking(this, method, false);
}
bool Component::IsInvoking() const { return Engine::Get().IsInvoking(this, {}, true); }

bool Component::CallMethod(std::string_view method, const std::any& argument) {
  // Type() is virtual, so the lookup uses the table of the component's registered type.
  const Method* m = Type().FindMethod(method);
  if (!m) return false;
  (*m)(*this, argument);
  return true;
}

}  // namespace engine
