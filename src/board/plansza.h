// The board: the pivot a finger drag tilts and turns, the ground with the word's picture,
// the knock sound of the cubes, the hint's sparkle, the vignette and fireflies, and the
// explosion effects of the success sequence, one per field.
//
// The turn is a toy of the view: the pivot's rotation is how the board looks turned, and
// the board camera's rig (`widok`) turns the opposite way about the board's middle, so the
// ground, the rim, the fields and the cubes turn together on the screen while the physical
// board stays level. The turn keeps within a range in which every cube stays in sight and
// reach, and eases back to level when no finger holds the ground and no hint leans it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/raw_touch_subscription.h"
#include "platform/gesture/signal.h"
#include "platform/tween/tween.h"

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
  // How far the board turns, degrees: the tilt about x (negative leans the far edge up,
  // towards the child; the hint leans it all the way) and the turn about z either way.
  static constexpr float kTiltMin = -40;
  static constexpr float kTiltMax = 15;
  static constexpr float kTurnMax = 25;
  // The rate at which a let-go board eases back to level, per second: the angle left
  // shrinks by e^-rate each second (5 % after one second).
  static constexpr float kEaseBackRate = 3;

  engine::Ref<engine::Node> nullObrotow;  // pivot turned by a finger drag
  engine::Ref<engine::Node> widok;  // content: the board camera's rig, turned against the pivot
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
  // Puts out every explosion effect (the success sequence was cut short, say).
  void ZgasEksplozje();

  // The pivot's tilt about x and turn about z, degrees in (-180, 180].
  engine::Vector2 Obrot() const;
  // Sets the tilt and the turn, kept within the board's range.
  void UstawObrot(float tilt, float turn);
  // The hint's lean: the board tilts to `tilt` degrees in `seconds` (ease-out cubic), the
  // short way from where it is, and stays so until `holder` lets go (`Pusc`) or dies.
  // Returns the tween, so that the caller can hear its end.
  engine::Tween Przechyl(float tilt, float seconds, engine::Object* holder);
  void Pusc(engine::Object* holder);

  void touchBeganHandler(const engine::TouchPoint& touch);
  void touchMovedhandler(const engine::TouchPoint& touch);
  void touchCancelledhandler(const engine::TouchPoint& touch);
  void touchEndedHandler(const engine::TouchPoint& touch);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::RawTouchSubscription touches_;  // the handlers on the gesture
  int fingers_ = 0;                       // fingers down on the ground
  engine::Ref<engine::Object> holder_;    // what leans the board now (a hint), or none
};
