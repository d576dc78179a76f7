// The board: the pivot a finger drag tilts and turns, the ground with the word's picture,
// the knock sound of the cubes, the hint's sparkle, the vignette and fireflies, and the
// explosion effects of the success sequence, one per field.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/raw_touch_subscription.h"
#include "platform/gesture/signal.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class Node;
class ParticleSystem;
class RawTouchGesture;
struct TouchPoint;
}  // namespace engine

class FireFilies;

class Plansza : public engine::Component {
  ENGINE_COMPONENT(Plansza)

 public:
  // Copies of the explosion effect made at start, one per field index.
  static constexpr int kEnergyExplosions = 30;
  // The built-in effect every cube knock plays.
  static constexpr const char* kKnockClip = "klocek01";

  engine::Ref<engine::Node> nullObrotow;         // pivot turned by a finger drag
  engine::Ref<engine::AudioSource> audioKlocek;  // the board's own source: every knock
  engine::Ref<engine::Node> ziemia;              // the ground
  engine::Ref<engine::MeshRenderer> ziemiaMR;
  engine::Ref<engine::ParticleSystem> magicHeal;  // sparkle of the hint
  float nullSpeed = 1;  // content: degrees per pixel per second of the drag; 0 during a hint
  engine::Ref<engine::RawTouchGesture> gesture;  // the ground's
  engine::Ref<engine::Node> vignette;
  engine::Ref<FireFilies> fireFlies;
  engine::Ref<engine::Node> energyExplosion;                // template of the success effect
  std::vector<engine::Ref<engine::Node>> energyExplosions;  // one per field index

  // The explosion effect of field `index`, or none past the copies (a word may be longer
  // than the pool: its last letters then simply burst without one).
  engine::Node* EnergyExplosion(std::size_t index) const;

  void touchBeganHandler(const engine::TouchPoint& touch);
  void touchMovedhandler(const engine::TouchPoint& touch);
  void touchCancelledhandler(const engine::TouchPoint& touch);
  void touchEndedHandler(const engine::TouchPoint& touch);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::RawTouchSubscription touches_;  // the handlers on the gesture
};
