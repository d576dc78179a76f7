// A component that writes every life-cycle hook it gets into one journal shared by all
// recorders, so a test reads the order of calls across components and frames. A hook can
// also run an action (destroy a node, deactivate a parent, start a routine ...).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace coretest {

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)

 public:
  // Entries read "Hook", or "label.Hook" when the recorder has a label.
  std::string label;
  // Run right after the hook of that name is written; the action may destroy the recorder.
  std::map<std::string, std::function<void(Recorder&)>, std::less<>> actions;

  static std::vector<std::string>& Journal();
  // The journal so far, emptied.
  static std::vector<std::string> Take();

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  // Operations callable by name (Invoke, SendMessage).
  void Ping() { Note("Ping"); }
  void Pong() { Note("Pong"); }
  void Say(std::string text) { Note("Say " + text); }

  void Note(std::string_view hook);
};

}  // namespace coretest
