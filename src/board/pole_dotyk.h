// A touch area beside a field (its parent): a tap on it starts the field's hint, on every
// stage.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/signal.h"

namespace engine {
class TapGesture;
struct TouchPoint;
}  // namespace engine

class PoleDotyk : public engine::Component {
  ENGINE_COMPONENT(PoleDotyk)

 public:
  engine::Ref<engine::TapGesture> tapGesture;

  void OnTapHandler(const engine::TouchPoint& touch);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::TapGesture> subscribed_;
  engine::Signal<const engine::TouchPoint&>::Token tapToken_ = 0;
};
