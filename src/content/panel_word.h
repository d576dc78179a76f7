// One word slot of a stage's word panel: the word's picture over a row of small letter
// pictures in the letter style of the stage's menu cube. Shown once the word is solved;
// a tap reads the word while the picture pulses and the letters fan out and come back.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

class Etap;

class PanelWord : public engine::Component {
  ENGINE_COMPONENT(PanelWord)

 public:
  // Sizes of the letter images, as factors of the template's local scale.
  static constexpr float kLetterRest = 0.4f;
  static constexpr float kSpaceRest = 0.2f;
  static constexpr float kLetterRead = 1.0f;
  // Canvas units a letter moves out per step of the fan-out.
  static constexpr float kFanOut = 40;

  engine::Ref<Etap> etap;                          // content: the stage the slot belongs to
  std::string wyraz;                               // the word as shown
  std::string wyrazKey;                            // its picture's and recording's name
  engine::Ref<engine::Image> obraz;                // content: the picture; its parent is the frame
  engine::Ref<engine::Image> literaWzor;           // content: template of a letter image
  std::vector<engine::Ref<engine::Image>> litery;  // one image per character of the word
  bool ulozone = false;                            // solved
  bool animuje = false;                            // the read-and-animate sequence runs
  engine::Ref<engine::Sprite> obrazSprite;         // the picture as loaded

  // Fills the slot with a word: its picture and one letter image per character.
  void CreateWord(std::string wyraz, std::string wyrazKey);
  void LoadSprite();
  void LoadLettersSprites();
  void DestroySprite();
  void DestroyLettersSprites();
  void EnableImage();
  // Width of the word in panel units: 4, plus 1 per space and 0.5 per other character.
  float GetWidth() const;
  // The slot's tap: read the word and animate it.
  void MowAnimuj();
  engine::Routine PoMowAnimuj(float delay);

  void Awake() override;
  void OnDisable() override;

  // The letter style of the stage's menu cube: its texture's name less the last
  // character, "Gen8" read as "Gen9"; empty without a cube or texture.
  std::string LetterStyle() const;

 private:
  float RestScale(std::size_t i) const;
  void PutLettersToRest();
  std::vector<float> restX_;             // each letter's local x at rest
  engine::Vector3 ramkaScale_{1, 1, 1};  // the picture frame's scale at rest
};
