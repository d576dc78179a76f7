// A button: a click (press and release on it, not dragged away by something else) calls
// the operations bound to onClick, when it and its canvas groups are interactable. Its
// look follows its state: a tint of its target graphic, or triggers of the animator on its
// node ("Normal", "Pressed", "Disabled").
#pragma once

#include <string>
#include <tuple>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/struct_codec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_event.h"

namespace engine {

enum class Transition { None = 0, ColorTint = 1, Animation = 3 };

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  static auto Fields() {
    return std::make_tuple(StructField("normalColor", &ColorBlock::normalColor),
                           StructField("highlightedColor", &ColorBlock::highlightedColor),
                           StructField("pressedColor", &ColorBlock::pressedColor),
                           StructField("disabledColor", &ColorBlock::disabledColor));
  }
};

struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string pressedTrigger = "Pressed";
  std::string disabledTrigger = "Disabled";
  static auto Fields() {
    return std::make_tuple(StructField("normalTrigger", &AnimationTriggers::normalTrigger),
                           StructField("pressedTrigger", &AnimationTriggers::pressedTrigger),
                           StructField("disabledTrigger", &AnimationTriggers::disabledTrigger));
  }
};

class Button : public Component, public PointerHandler {
  ENGINE_COMPONENT(Button)

 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // null: the graphic on the button's node
  ColorBlock colors;
  AnimationTriggers animationTriggers;
  UiEvent<> onClick;

  // Interactable itself and under every canvas group above it.
  bool IsInteractable() const;
  // What a click does (also for code and tests that press it directly).
  void Press();

  unsigned HandledPointerEvents() const override {
    return kPointerDown | kPointerUp | kPointerClick;
  }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  enum class State { Normal, Pressed, Disabled };
  void ShowState(State s);
  State shown_ = State::Normal;
  bool pressed_ = false;
};

}  // namespace engine
