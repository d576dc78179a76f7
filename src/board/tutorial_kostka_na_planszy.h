// The drag tutorial: a while into play, the hand drags the right cube to the first empty
// field, every 2.1 s, until a dragged cube enters a field.
#pragma once

#include "board/tutorial.h"
#include "platform/core/ref.h"

class Kostka;
class Pole;

class TutorialKostkaNaPlanszy : public Tutorial {
  ENGINE_COMPONENT(TutorialKostkaNaPlanszy)

 public:
  // Seconds of game time after creation before the hand may show.
  static constexpr float DelayBeforeHand = 5;
  // Seconds between the starts of two drags of the hand, and of one drag.
  static constexpr float RekaRepeat = 2.1f;
  static constexpr float RekaDuration = 2;

  engine::Ref<Pole> pole;      // the field the hand points at
  engine::Ref<Kostka> kostka;  // the cube the hand drags from

  // One drag of the hand from the cube to the field.
  void Reka();

 protected:
  void Tick() override;
};
