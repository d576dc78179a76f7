// A component with a registered field of every kind a scene file can hold, for loading,
// dumping and copying tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "recorder.h"

namespace coretest {

class FieldSample : public engine::Component {
  ENGINE_COMPONENT(FieldSample)

 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string text;
  engine::Vector3 offset{0, 0, 0};
  engine::Quaternion turn{1, 0, 0, 0};
  engine::Color tint;
  engine::Ref<engine::Node> target;
  engine::Ref<Recorder> recorder;
  engine::Ref<engine::Component> part;
  std::vector<engine::Ref<engine::Node>> route;
  // Not registered: neither loaded nor copied.
  int scratch = 0;

  bool awoken = false;
  void Awake() override { awoken = true; }
};

}  // namespace coretest
