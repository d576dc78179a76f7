// A word that the stage menu shows spelled out in letter cubes: a tap (bound in the
// content) reads it out, turns its cubes one after another and pops its frame up.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class Zadanie : public engine::Component {
  ENGINE_COMPONENT(Zadanie)

 public:
  // Seconds: the frame's pop, each cube's turn, the gap between cubes, and how long after
  // the last cube the frame shrinks and hides.
  static constexpr float kRamkaShow = 0.4f;
  static constexpr float kKostkaTurn = 0.6f;
  static constexpr float kKostkaGap = 0.1f;
  static constexpr float kKoniecAfter = 0.5f;
  static constexpr float kHideAfter = 0.9f;

  std::string wyrazKey;               // content: the word's recording
  engine::Ref<engine::Node> ulozone;  // content: the word's cubes and its frame ("ramka")
  bool jestCzytaneUlozone = false;    // a reading is in progress
  engine::Ref<engine::Node> ramka;    // the frame, found during a reading

  void Przeczytaj();
  void KoniecCzytania();
  void RamkaHide();
};
