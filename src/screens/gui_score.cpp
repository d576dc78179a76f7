/*
 * Drives the score panel: a row of gold boxes sized to the word, and a counter that runs up by a
 * bonus. The boxes need an order of calls: PrzygotujGoldBoxy lays out as many as the word has
 * letters and freezes their places, UkryjGoldBoxy hides them, and each ZapalKolejnyGoldbox lights
 * the next one and counts it. AddToScore animates the number and schedules the methods that end
 * its sound and celebrate. The word and the totals come from counts, which may be missing.
 */
#include "screens/gui_score.h"

#include <string>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "game/saturating_add.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/layout_rebuilder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

ENGINE_REGISTER(GUI_Score, GUIplansza) {
  ENGINE_FIELD(animator);
  ENGINE_FIELD(goldBoxy);
  ENGINE_FIELD(goldBoxWzor);
  ENGINE_FIELD(explosion);
  ENGINE_FIELD(textGoldBoxes);
  ENGINE_FIELD(textScore);
  ENGINE_METHOD(ShowScore);
  ENGINE_METHOD(HideScore);
  ENGINE_METHOD(PrzygotujGoldBoxy);
  ENGINE_METHOD(UkryjGoldBoxy);
  ENGINE_METHOD(ZapalKolejnyGoldbox);
  ENGINE_METHOD(UpdateScore);
  ENGINE_METHOD(AddToScoreEnd);
  ENGINE_METHOD(AddToScoreEndSoundAndStars);
}

int GUI_Score::WordLength() const {
  // Counts characters, not bytes: żółw is 4 although it takes 7 bytes in UTF-8.
  return counts ? static_cast<int>(engine::Utf8::Length(counts->Wyraz())) : 0;
}

void GUI_Score::Start() {
  if (counts) {
    if (textGoldBoxes) textGoldBoxes->text = std::to_string(counts->GoldBoxesScore());
    if (textScore) textScore->text = std::to_string(counts->Score());
  }
  animator = GetComponent<engine::Animator>();
  if (goldBoxWzor && goldBoxy) {
    for (int i = 0; i < GoldBoxCount; ++i) {
      engine::Node* box = engine::Engine::Get().Instantiate(goldBoxWzor.get());
      box->SetPositionAndRotation(goldBoxWzor->position(), goldBoxWzor->rotation());
      box->SetParent(goldBoxy.get(), false);
      // Kept inactive, because ZapalKolejnyGoldbox takes an inactive box as one still to be lit.
      box->SetActive(false);
    }
  }
  if (goldBoxWzor) goldBoxWzor->SetActive(false);
  if (explosion) explosion->node()->SetActive(false);
}

void GUI_Score::ShowScore() {
  if (!animator) return;
  // A hide still waiting in the animator could otherwise follow the show; HideScore does the
  // mirror image.
  animator->ResetTrigger("hide");
  animator->SetTrigger("show");
}

void GUI_Score::HideScore() {
  if (!animator) return;
  animator->ResetTrigger("show");
  animator->SetTrigger("hide");
}

void GUI_Score::PrzygotujGoldBoxy() {
  if (!goldBoxy) return;
  auto* layout = goldBoxy->GetComponent<engine::HorizontalLayoutGroup>();
  if (layout) layout->SetEnabled(true);
  const int length = WordLength();
  for (std::size_t i = 0; i < goldBoxy->childCount(); ++i)
    goldBoxy->GetChild(i)->SetActive(static_cast<int>(i) < length);
  if (auto* rect = goldBoxy->GetComponent<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  // Switched off so the places stay fixed: left on, hiding and lighting boxes one at a time could
  // shift the row.
  if (layout) layout->SetEnabled(false);
}

void GUI_Score::UkryjGoldBoxy() {
  if (!goldBoxy) return;
  for (std::size_t i = 0; i < goldBoxy->childCount(); ++i) goldBoxy->GetChild(i)->SetActive(false);
}

void GUI_Score::Burst(const engine::Vector3& position) {
  if (!explosion) return;
  explosion->node()->SetPosition(position);
  explosion->node()->SetActive(true);
  explosion->Play();
}

void GUI_Score::ZapalKolejnyGoldbox() {
  if (!goldBoxy) return;
  for (std::size_t i = 0; i < goldBoxy->childCount(); ++i) {
    engine::Node* box = goldBoxy->GetChild(i);
    // The first inactive child is the next box; when all are lit, nothing is counted or stored.
    if (box->activeSelf()) continue;
    box->SetActive(true);
    Burst(box->position());
    if (counts) {
      counts->SetGoldBoxesScore(SaturatingAdd(counts->GoldBoxesScore(), 1));
      if (textGoldBoxes) textGoldBoxes->text = std::to_string(counts->GoldBoxesScore());
    }
    // Stored at once, box by box; the game saves the store later.
    Prefs::AddInt(Prefs::GoldBoxes, 1);
    return;
  }
}

float GUI_Score::AddToScore(int bonus, bool czySukcesSound) {
  const float t = static_cast<float>(bonus) / PointsPerSecond;
  if (AudioManager* audio = AudioManager::instance()) audio->Play("score2", 0, true, 1, 1);
  // The score is only read here, not raised. Call this before the bonus is added to it, or the
  // counter runs one bonus too high: from 100 with a bonus of 20 it should climb to 120.
  const int from = counts ? counts->Score() : 0;
  if (textScore) {
    // The tween counts the bonus alone: a float holds a word's points exactly but not a
    // score in the millions, and the shown sum stops where the score itself stops.
    engine::Ref<GUI_Score> self(this);
    engine::Tween::Value(
        textScore->node(), 0.0f, static_cast<float>(bonus), t, [self, from](float v) {
          // The reference guards against a screen destroyed while the tween still runs; the cast
          // drops fractions, so whole points show.
          if (self && self->textScore)
            self->textScore->text = std::to_string(SaturatingAdd(from, static_cast<int>(v)));
        });
  }
  Invoke("AddToScoreEnd", t);
  if (czySukcesSound) Invoke("AddToScoreEndSoundAndStars", t);
  return t;
}

void GUI_Score::UpdateScore(float val) {
  if (textScore) textScore->text = std::to_string(static_cast<int>(val));
}

void GUI_Score::AddToScoreEnd() {
  if (AudioManager* audio = AudioManager::instance()) audio->Stop("score2");
}

// A word of 4 letters plays at 1.5, one of 8 at 2; without counts the length is 0 and the factor
// stays 1.
void GUI_Score::AddToScoreEndSoundAndStars() {
  // Longer words end on a higher note: an eighth of a step up per letter.
  if (AudioManager* audio = AudioManager::instance())
    audio->Play("sukces2", 0, false, 1, 1 + 0.125f * static_cast<float>(WordLength()));
  if (textScore) Burst(textScore->node()->position());
}
