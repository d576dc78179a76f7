// A field of the word's row: it expects one letter and takes any cube that drops into its
// trigger, snapping it onto itself; a tap on the early stages shows a hint of its letter.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/gesture/signal.h"

namespace engine {
class BoxCollider;
class Collider;
class Node;
class TapGesture;
struct TouchPoint;
}  // namespace engine

class Kostka;

class Pole : public engine::Component {
  ENGINE_COMPONENT(Pole)

 public:
  // How long the blast of an accepted cube grows, seconds; it reaches scale 10 x this.
  static constexpr float kBlastSeconds = 0.3f;
  // The pause after the letter of a hint before it may run again, seconds.
  static constexpr float kHintLetterSeconds = 3;
  // The hint leans the board towards the child by this much about x, degrees.
  static constexpr float kHintTilt = -40;

  engine::Ref<engine::TapGesture> tapGesture;
  engine::Ref<Kostka> kostka;                 // the cube it holds, or none
  std::string litera;                         // the letter that belongs here (one character, UTF-8)
  engine::Ref<engine::Node> blast;            // content: shown briefly when a cube lands
  engine::Ref<engine::BoxCollider> collider;  // its trigger

  // Takes the cube: snaps it onto the field's spot, heavy and upright, and asks for the
  // check of the row. The trigger calls it for every cube that comes in.
  void Przyjmij(Kostka& k);
  void OnTapHandler(const engine::TouchPoint& touch);
  // The hint: a ghost of the wanted letter rises out of the field and is spoken.
  engine::Routine Podpowiedz();
  void MagicHealOn();
  engine::Routine Blast();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Ref<engine::TapGesture> subscribed_;
  engine::Signal<const engine::TouchPoint&>::Token tapToken_ = 0;
};
