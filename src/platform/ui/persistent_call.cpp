/*
 * Runs calls bound by content and converts them to and from JSON. Load is strict about keys and
 * component names, while Invoke looks up the node, component and method afresh on each call and
 * only warns when one is not found. The argument tag ties the parts together: it says which of the
 * value fields Load filled, Dump writes and Invoke passes on.
 */
#include "platform/ui/persistent_call.h"

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"

namespace engine {

void PersistentCall::Invoke(const std::any& eventValue) const {
  Node* n = target.get();
  if (!n) {
    Debug::LogWarning("Interface event: the target of " + method + " is gone");
    return;
  }
  // The event's value is kept just for Argument::None; a fixed argument replaces it.
  std::any arg = eventValue;
  switch (argument) {
    case Argument::None:
      break;
    case Argument::Bool:
      arg = boolArgument;
      break;
    case Argument::Int:
      arg = intArgument;
      break;
    case Argument::Float:
      arg = floatArgument;
      break;
    case Argument::String:
      arg = stringArgument;
      break;
    case Argument::Node:
      // Passed as a plain Node pointer.
      arg = nodeArgument.get();
      break;
  }
  // A named component also matches types derived from it. If the name is not registered, wanted
  // stays null, every component is skipped and the warning below is logged.
  const TypeInfo* wanted = component.empty() ? nullptr : TypeRegistry::Find(component);
  for (const auto& c : n->components()) {
    if (!component.empty() && (!wanted || !c->Type().IsA(*wanted))) continue;
    if (c->Type().FindMethod(method)) {
      c->CallMethod(method, arg);
      // Stops at the first match, so one event calls at most one component even if several have
      // the method.
      return;
    }
  }
  Debug::LogWarning("Interface event: " + n->Path() + " has no operation " +
                        (component.empty() ? "" : component + ".") + method,
                    n);
}

void FieldCodec<PersistentCall>::Load(const nlohmann::json& j, PersistentCall& v,
                                      LoadContext& ctx) {
  if (!j.is_object()) codec_detail::WrongType(j, "an object with \"target\" and \"method\"");
  // Refusing unknown keys makes a misspelt "argument" or "component" an error at load, where it
  // would otherwise be silently ignored.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "method" &&
        it.key() != "argument")
      throw LoadError("unknown key \"" + it.key() + "\"");
  if (!j.contains("target") || !j.contains("method"))
    throw LoadError("a call needs \"target\" and \"method\"");
  FieldCodec<Ref<Node>>::Load(j["target"], v.target, ctx);
  FieldCodec<std::string>::Load(j["method"], v.method, ctx);
  if (j.contains("component")) {
    FieldCodec<std::string>::Load(j["component"], v.component, ctx);
    if (!TypeRegistry::Find(v.component))
      throw LoadError("unknown component type '" + v.component + "'");
  }
  // Without an argument the tag is left as it was, None in a fresh call.
  if (!j.contains("argument")) return;
  const nlohmann::json& a = j["argument"];
  if (a.is_boolean()) {
    v.argument = PersistentCall::Argument::Bool;
    v.boolArgument = a.get<bool>();
  } else if (a.is_number_integer()) {
    v.argument = PersistentCall::Argument::Int;
    v.intArgument = a.get<int>();
  } else if (a.is_number()) {
    v.argument = PersistentCall::Argument::Float;
    v.floatArgument = a.get<float>();
  } else if (a.is_string()) {
    v.argument = PersistentCall::Argument::String;
    v.stringArgument = a.get<std::string>();
  } else if (a.is_object() && a.contains("node") && a.size() == 1) {
    v.argument = PersistentCall::Argument::Node;
    FieldCodec<Ref<Node>>::Load(a["node"], v.nodeArgument, ctx);
  } else {
    codec_detail::WrongType(a, "a boolean, number, string or {\"node\": path}");
  }
}

nlohmann::json FieldCodec<PersistentCall>::Dump(const PersistentCall& v, DumpContext& ctx) {
  nlohmann::json j;
  j["target"] = FieldCodec<Ref<Node>>::Dump(v.target, ctx);
  // An empty component is left out, which Load reads back as no restriction on the type.
  if (!v.component.empty()) j["component"] = v.component;
  j["method"] = v.method;
  switch (v.argument) {
    // No key is written for None, so loading the result again passes the event's own value.
    case PersistentCall::Argument::None:
      break;
    case PersistentCall::Argument::Bool:
      j["argument"] = v.boolArgument;
      break;
    case PersistentCall::Argument::Int:
      j["argument"] = v.intArgument;
      break;
    case PersistentCall::Argument::Float:
      j["argument"] = v.floatArgument;
      break;
    case PersistentCall::Argument::String:
      j["argument"] = v.stringArgument;
      break;
    case PersistentCall::Argument::Node:
      // The double braces build an object with the key "node", the form Load expects.
      j["argument"] = {{"node", FieldCodec<Ref<Node>>::Dump(v.nodeArgument, ctx)}};
      break;
  }
  return j;
}

// Only the two node references need mapping; component and method are names. nodeArgument is
// mapped whatever the argument tag says.
void FieldCodec<PersistentCall>::Remap(PersistentCall& v, const RemapTable& map) {
  FieldCodec<Ref<Node>>::Remap(v.target, map);
  FieldCodec<Ref<Node>>::Remap(v.nodeArgument, map);
}

}  // namespace engine
