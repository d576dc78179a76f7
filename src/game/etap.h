// A stage: its number, menu cube, word panel and the settings that shape its word turns
// (letter case, distractors, pre-placed letters, the board's ground).
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class Material;
class Node;
}  // namespace engine

class KostkaMenu;
class PanelEtap;
class PanelWord;

class Etap : public engine::Component {
  ENGINE_COMPONENT(Etap)

 public:
  int etap = 1;                             // content: the stage number, from 1
  std::string maska;                        // content: "O" at i pre-places the i-th letter's cube
  int losowychKostek = 0;                   // content: distractor cubes per word
  bool czyDuze = true;                      // content: capital (true) or small letters
  int nrKolejnegoZadania = 0;               // index in the panel of the word to play next
  engine::Ref<KostkaMenu> kostkaMenu;       // content: the stage's cube in the menu
  engine::Ref<engine::Node> sphereAktywny;  // content: the marker around an unlocked cube
  bool aktywny = false;                     // unlocked
  engine::Ref<PanelEtap> panelEtap;         // content: the stage's word panel
  std::shared_ptr<engine::Material> matZiemi;  // content: the board's ground here

  // None when the index lies outside the panel's words.
  PanelWord* GetNexttWord();
  void ZaliczAktualneZadanie();
  bool CzyZaliczony();
  bool CzyUlozoneCokolwiek();
  void Aktywuj();
  // The number of words of the stage's panel (0 without a panel).
  int IloscSlow() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};
