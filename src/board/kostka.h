// A letter cube on the board: a physical body that follows a child's finger through
// forces and settles into a field. The finger never moves it directly: touch events set a
// drag force that the physics step applies, a spring holds it at hover height, and a slow
// housekeeping check brings back cubes that fell off the board or out of view.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/raw_touch_subscription.h"
#include "platform/gesture/signal.h"

namespace engine {
class BoxCollider;
class Camera;
class MeshFilter;
class MeshRenderer;
class RawTouchGesture;
class Rigidbody;
struct TouchPoint;
}  // namespace engine

class Etap;
class Plansza;
class Pole;

class Kostka : public engine::Component {
  ENGINE_COMPONENT(Kostka)

 public:
  // Gain of the drag force at the first frame (force units per pixel of finger lead).
  static constexpr float kSpeed = 500;
  // How far a touched cube is raised at once, world units.
  static constexpr float kLift = 0.1f;
  // Height of a held cube's centre, in board units: it is carried over the cubes that lie
  // on the board (their tops are at one unit) and drops when it is let go.
  static constexpr float kHoverHeight = 1.6f;
  // Between the style and the letter in the texture of a capital on a stage of small
  // letters ("drewno^a"); every other letter's texture has '_' there.
  static constexpr const char* kCapitalSeparator = "^";
  // Seconds between two housekeeping checks of one cube.
  static constexpr float kHousekeepingPeriod = 3;
  // A cube let go within this part of a board unit of its field's centre becomes heavy.
  static constexpr float kInFieldTolerance = 0.2f;
  // Masses, kilograms: resting in a field, and free or dragged.
  static constexpr float kMassInField = 100;
  static constexpr float kMassFree = 1;
  // Drag of a held cube, so that it follows the finger without overshooting.
  static constexpr float kDragHeld = 25;
  // A cube released with its centre this close to an empty field's centre (in board
  // units, horizontally) lands in it.
  static constexpr float kCatchRadius = 0.5f;

  engine::Ref<engine::RawTouchGesture> gesture;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::MeshFilter> mf;  // content: the creator swaps in the stage's mesh
  engine::Ref<engine::MeshRenderer> mr;
  engine::Ref<engine::BoxCollider> collider;  // on the root node
  float speed = kSpeed;
  engine::Vector3 force{0, 0, 0};      // current drag force before the gain
  engine::Ref<engine::Camera> kamera;  // the board camera
  engine::Ref<Plansza> plansza;        // content: its audioKlocek plays the knock
  engine::Ref<Etap> etap;              // the stage it belongs to
  bool isDragging = false;
  std::string litera;           // the letter it carries (one character, UTF-8)
  engine::Ref<Pole> pole;       // the field it lies in, or none
  float lastAudioPlay = 0;      // game time of the last knock, seconds
  engine::Vector2 delta{0, 0};  // cube's screen centre minus finger at touch down, px
  float time = 0;               // seconds towards the next housekeeping check

  // Gives the cube its letter and letter textures and shows it.
  void Litera(std::string_view text);
  // Speaks the letter (the narrator's clip of a letter is named by its capital).
  void MowLitere();
  // Whether the cube rests on its field; sets its mass to match.
  bool CzyWpolu();

  void touchBeganHandler(const engine::TouchPoint& touch);
  void touchMovedhandler(const engine::TouchPoint& touch);
  void touchEndedHandler(const engine::TouchPoint& touch);
  void touchCancelledhandler(const engine::TouchPoint& touch);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(engine::Collision& collision) override;

 private:
  void Housekeeping();
  // The drag force towards where the finger is now, from where the cube's image is now.
  void FollowFinger();
  // A cube in its field stays on the field's spot, upright, whatever pushes it.
  void HoldInField();
  engine::RawTouchSubscription touches_;  // the handlers on the gesture
  engine::Vector2 finger_{0, 0};          // where the holding finger is, screen px
};
