// A stage: its words through its panel, its unlock and the spinning marker of an unlocked
// stage's menu cube.
#include "game/etap.h"

#include "board/kostka_menu.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/render/material.h"

ENGINE_REGISTER(Etap, engine::Component) {
  ENGINE_FIELD(etap);
  ENGINE_FIELD(maska);
  ENGINE_FIELD(losowychKostek);
  ENGINE_FIELD(czyDuze);
  ENGINE_FIELD(nrKolejnegoZadania);
  ENGINE_FIELD(kostkaMenu);
  ENGINE_FIELD(sphereAktywny);
  ENGINE_FIELD(aktywny);
  ENGINE_FIELD(panelEtap);
  ENGINE_FIELD(matZiemi);
  ENGINE_METHOD(ZaliczAktualneZadanie);
  ENGINE_METHOD(Aktywuj);
}

namespace {
// How fast an unlocked stage's marker turns, degrees per second.
constexpr float kSphereDegreesPerSecond = 50;
}  // namespace

PanelWord* Etap::GetNexttWord() {
  PanelEtap* panel = panelEtap.get();
  // With 5 words the indices 0 to 4 are valid, and 5, one past the last, gives null; a slot may
  // also be empty, so a caller checks the result either way.
  if (!panel || nrKolejnegoZadania < 0 ||
      nrKolejnegoZadania >= static_cast<int>(panel->words.size()))
    return nullptr;
  return panel->words[static_cast<std::size_t>(nrKolejnegoZadania)].get();
}

void Etap::ZaliczAktualneZadanie() {
  PanelWord* word = GetNexttWord();
  if (!word) return;
  word->ulozone = true;
  word->node()->SetActive(true);
  // The panel shows from the first solved word on: the menu finds it up on the way back.
  if (PanelEtap* panel = panelEtap.get()) panel->node()->SetActive(true);
}

// Empty slots are skipped, so a stage with no panel or no words counts as passed.
bool Etap::CzyZaliczony() {
  if (PanelEtap* panel = panelEtap.get()) {
    for (const auto& w : panel->words)
      if (w && !w->ulozone) return false;
  }
  return true;
}

bool Etap::CzyUlozoneCokolwiek() {
  if (PanelEtap* panel = panelEtap.get()) {
    for (const auto& w : panel->words)
      if (w && w->ulozone) return true;
  }
  return false;
}

void Etap::Aktywuj() {
  engine::Debug::Log("Aktywuj etap: " + node()->name);
  aktywny = true;
  if (engine::Node* sphere = sphereAktywny.get()) sphere->SetActive(true);
}

int Etap::IloscSlow() const {
  const PanelEtap* panel = panelEtap.get();
  return panel ? static_cast<int>(panel->words.size()) : 0;
}

void Etap::Start() {
  // Covers a stage already unlocked when it starts; Aktywuj shows the marker for one unlocked
  // later.
  if (aktywny && sphereAktywny) sphereAktywny->SetActive(true);
}

void Etap::OnEnable() {
  // Checked only on enabling: the panel shows if at least one word has been laid by then.
  if (PanelEtap* panel = panelEtap.get()) panel->node()->SetActive(CzyUlozoneCokolwiek());
}

void Etap::OnDisable() {
  if (PanelEtap* panel = panelEtap.get()) panel->node()->SetActive(false);
}

void Etap::Update() {
  // Scaled by the frame time, so the speed holds at any frame rate: a frame of 0.02 s turns the
  // marker 1 degree.
  if (engine::Node* sphere = sphereAktywny.get())
    sphere->Rotate(engine::Vector3(0, kSphereDegreesPerSecond * engine::Time::deltaTime(), 0),
                   true);
}
