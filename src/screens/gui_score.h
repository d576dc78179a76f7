// The always-on score overlay: after a word it slides in, lights one gold box per letter,
// counts the points up with a running sound and slides out. It keeps no counts of its
// own: they live in the game's controller and the display shows them and animates them.
#pragma once

#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"

class GUI_Score : public GUIplansza {
  ENGINE_COMPONENT(GUI_Score)

 public:
  // The controller's counts the display reads and grows.
  class Counts {
   public:
    virtual ~Counts() = default;
    virtual int Score() const = 0;
    virtual int GoldBoxesScore() const = 0;
    virtual void SetGoldBoxesScore(int value) = 0;
    // The word being spelled now.
    virtual std::string_view Wyraz() const = 0;
  };

  static constexpr int GoldBoxCount = 20;
  // Points counted up per second.
  static constexpr float PointsPerSecond = 30;

  engine::Ref<engine::Animator> animator;  // on the screen's own node, found at Start
  engine::Ref<engine::Node> goldBoxy;      // the row, with a horizontal layout
  engine::Ref<engine::Node> goldBoxWzor;   // the template of one box
  engine::Ref<engine::ParticleSystem> explosion;
  engine::Ref<engine::Text> textGoldBoxes;
  engine::Ref<engine::Text> textScore;

  // Set by the controller before the screen first shows.
  Counts* counts = nullptr;

  void ShowScore();
  void HideScore();
  // Lays the row out for as many boxes as the word has letters, then freezes the
  // positions so that lighting boxes one by one does not shift the row.
  void PrzygotujGoldBoxy();
  void UkryjGoldBoxy();
  // Lights the first dark box, bursts there, and adds one to the boxes (also stored).
  void ZapalKolejnyGoldbox();
  // Counts the points from the controller's score up by `bonus`; returns the seconds it
  // takes. The caller adds the bonus to the score itself.
  float AddToScore(int bonus, bool czySukcesSound);

  void UpdateScore(float val);
  void AddToScoreEnd();
  void AddToScoreEndSoundAndStars();

  void Start() override;

 private:
  int WordLength() const;
  void Burst(const engine::Vector3& position);
};
