#include "recorder.h"

namespace coretest {

ENGINE_REGISTER(Recorder, engine::Component) {
  ENGINE_FIELD(label);
  ENGINE_METHOD(Ping);
  ENGINE_METHOD(Pong);
  ENGINE_METHOD(Say);
}

std::vector<std::string>& Recorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string> Recorder::Take() {
  std::vector<std::string> out;
  out.swap(Journal());
  return out;
}

void Recorder::Note(std::string_view hook) {
  Journal().push_back(label.empty() ? std::string(hook) : label + "." + std::string(hook));
  auto it = actions.find(hook);
  if (it == actions.end()) return;
  // A copy: the action may destroy this recorder and its map with it.
  std::function<void(Recorder&)> action = it->second;
  action(*this);
}

}  // namespace coretest
