// An interface event (a click, a new slider value): the calls content bound to it by name,
// then the listeners code added. Scene files give the bound calls as a list:
//   "onClick": [ { "target": "/GUIs/Menu", "method": "Show" } ]
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/ui/persistent_call.h"

namespace engine {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  std::vector<PersistentCall> persistentCalls;

  UiEvent() = default;
  // A copy (a copied node's button) keeps the bound calls but not the code's listeners,
  // which belong to the original.
  UiEvent(const UiEvent& other) : persistentCalls(other.persistentCalls) {}
  UiEvent& operator=(const UiEvent& other) {
    persistentCalls = other.persistentCalls;
    return *this;
  }

  std::uint64_t AddListener(Listener listener) {
    listeners_.emplace_back(++next_, std::move(listener));
    return next_;
  }
  void RemoveListener(std::uint64_t token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t GetPersistentEventCount() const { return persistentCalls.size(); }

  void Invoke(Args... args) {
    // Copies: a call may change the event it came from.
    const std::vector<PersistentCall> calls = persistentCalls;
    for (const PersistentCall& c : calls) c.Invoke(EventValue(args...));
    const auto listeners = listeners_;
    for (const auto& [token, l] : listeners) l(args...);
  }

 private:
  static std::any EventValue() { return {}; }
  template <typename A>
  static std::any EventValue(const A& a) {
    return a;
  }

  std::vector<std::pair<std::uint64_t, Listener>> listeners_;
  std::uint64_t next_ = 0;
};

template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
  static void Load(const nlohmann::json& j, UiEvent<Args...>& v, LoadContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Load(j, v.persistentCalls, ctx);
  }
  static nlohmann::json Dump(const UiEvent<Args...>& v, DumpContext& ctx) {
    return FieldCodec<std::vector<PersistentCall>>::Dump(v.persistentCalls, ctx);
  }
  static void Remap(UiEvent<Args...>& v, const RemapTable& map) {
    FieldCodec<std::vector<PersistentCall>>::Remap(v.persistentCalls, map);
  }
};

}  // namespace engine
