// The word's picture on the board. Shown or tapped, it flashes the ground grey and lets
// it fade back to its colour; tapped, it has the narrator read the word.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/signal.h"
#include "platform/gesture/tap_gesture.h"
#include "platform/tween/tween.h"

namespace engine {
class Renderer;
}

class Obraz : public engine::Component {
  ENGINE_COMPONENT(Obraz)

 public:
  // A colour with 8 bits per channel.
  struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    static Color32 From(const engine::Color& c);
    engine::Color ToColor() const;
    friend bool operator==(const Color32&, const Color32&) = default;
  };

  // The grey the ground flashes to, per channel of 255.
  static constexpr std::uint8_t kFlashGrey = 90;
  // Seconds the ground takes to fade back from grey.
  static constexpr float kFlashSeconds = 0.6f;

  engine::Ref<engine::TapGesture> tapGesture;     // taken when enabled
  engine::Ref<engine::Renderer> planszaRenderer;  // the ground's, taken when created
  Color32 c;  // the ground's "_Kolor" when created: each flash returns to it

  void OnTapHandler(const engine::TouchPoint& touch);
  void FejdIn();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Signal<const engine::TouchPoint&>::Token tapToken_ = 0;
  // The ground material `c` was read from. A stage puts its own ground material in; its
  // colour, not the first stage's, is then the one to return to.
  std::uint64_t cMaterial_ = 0;
  engine::Tween flash_;  // the running fade back from grey
};
