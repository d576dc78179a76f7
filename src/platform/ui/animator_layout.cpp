/*
 * Turns a layout file into an AnimatorLayout, checking it strictly on the way. Read parses the
 * text and hands the document to Parse, which loads the parts through the field codecs and
 * resolves behaviour names in the type registry. Problems found by Parse are thrown as LoadError
 * and end there as a false result with a message, to which Read adds the path.
 */
#include "platform/ui/animator_layout.h"

#include <fstream>

#include "platform/core/type_info.h"

namespace engine {

namespace {

// Accepts an object whose sole key is "type", so a "node" key as in scene files is refused. The
// type must be registered, derive from StateMachineBehaviour and have a create function.
const TypeInfo& BehaviourType(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string() || j.size() != 1)
    throw LoadError("a behaviour is {\"type\": name}");
  const std::string name = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(name);
  if (!type) throw LoadError("unknown component type '" + name + "'");
  if (!type->IsA(StateMachineBehaviour::StaticType()) || !type->create)
    throw LoadError("component type '" + name + "' is not a StateMachineBehaviour");
  return *type;
}

}  // namespace

bool AnimatorLayout::Parse(const nlohmann::json& document, AnimatorLayout& out,
                           std::string& error) {
  // Built in a local and moved to out at the end, so a failed parse leaves out as it was.
  AnimatorLayout layout;
  LoadContext ctx;
  // A layout belongs to no scene, so a node looked up while loading resolves to null.
  ctx.findNode = [](const std::string&) -> Node* { return nullptr; };
  try {
    if (!document.is_object()) throw LoadError("a layout is an object");
    for (auto it = document.begin(); it != document.end(); ++it) {
      const std::string& key = it.key();
      if (key != "defaultState" && key != "states" && key != "anyStateTransitions")
        throw LoadError("unknown key \"" + key + "\"");
    }
    if (document.contains("defaultState")) {
      ctx.where = "defaultState";
      FieldCodec<std::string>::Load(document["defaultState"], layout.defaultState, ctx);
    }
    if (document.contains("anyStateTransitions")) {
      ctx.where = "anyStateTransitions";
      FieldCodec<std::vector<AnimatorState::Transition>>::Load(document["anyStateTransitions"],
                                                               layout.anyStateTransitions, ctx);
    }
    const nlohmann::json& states =
        document.contains("states") ? document["states"] : nlohmann::json::array();
    if (!states.is_array()) throw LoadError("states: expected an array");
    for (std::size_t i = 0; i < states.size(); ++i) {
      ctx.where = "states[" + std::to_string(i) + "]";
      // A copy, because behaviours is cut out of it below: its entries here are bare types, while
      // the state codec reads component references.
      nlohmann::json state = states[i];
      std::vector<const TypeInfo*> types;
      if (state.is_object() && state.contains("behaviours")) {
        const nlohmann::json& list = state["behaviours"];
        if (!list.is_array()) throw LoadError("behaviours: expected an array");
        for (const nlohmann::json& b : list) types.push_back(&BehaviourType(b));
        state.erase("behaviours");
      }
      AnimatorState s;
      FieldCodec<AnimatorState>::Load(state, s, ctx);
      if (s.name.empty()) throw LoadError("a state needs a name");
      for (const AnimatorState& other : layout.states)
        if (other.name == s.name) throw LoadError("a second state '" + s.name + "'");
      layout.states.push_back(std::move(s));
      // Pushed for each state, as an empty list when it has no behaviours, so that
      // behaviourTypes[i] belongs to states[i].
      layout.behaviourTypes.push_back(std::move(types));
    }
  } catch (const LoadError& e) {
    error = (ctx.where.empty() ? "" : ctx.where + ": ") + e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  out = std::move(layout);
  return true;
}

bool AnimatorLayout::Read(const std::filesystem::path& path, AnimatorLayout& out,
                          std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
  if (document.is_discarded()) {
    error = path.string() + ": not JSON";
    return false;
  }
  if (!Parse(document, out, error)) {
    error = path.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace engine
