// One call that content binds to an interface event (a button's click, a slider's
// change): an operation registered by name on a component of a target node, with an
// optional fixed argument. In scene files:
//   { "target": "/GUIs/Menu", "component": "GUI_Menu", "method": "Show" }
//   { "target": "/GUIs/Lang", "method": "SetLang", "argument": { "node": "/GUIs/Lang/PL" } }
//   { "target": "/Audio", "method": "SetVolume", "argument": 0.5 }
// Without "component" the first component of the node with that operation takes it.
// Without an argument the event's own value (a slider's value) is passed.
#pragma once

#include <any>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/ref.h"

namespace engine {

class Node;

struct PersistentCall {
  enum class Argument { None = 0, Bool = 1, Int = 2, Float = 3, String = 4, Node = 5 };

  Ref<Node> target;
  std::string component;
  std::string method;
  Argument argument = Argument::None;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  Ref<Node> nodeArgument;

  // Calls it; a missing target or operation is logged as a warning.
  void Invoke(const std::any& eventValue = {}) const;
};

template <>
struct FieldCodec<PersistentCall> {
  static void Load(const nlohmann::json& j, PersistentCall& v, LoadContext& ctx);
  static nlohmann::json Dump(const PersistentCall& v, DumpContext& ctx);
  static void Remap(PersistentCall& v, const RemapTable& map);
};

}  // namespace engine
