// Saved progress: per language and stage one string, "1" or "0" for the unlock, then "X"
// (solved) or "_" for each word of the stage's panel; plus the shared score and gold boxes.
#include <optional>
#include <string>

#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"

namespace {

std::string StageKey(const std::string& lang, int stage) {
  return lang + "-" + std::to_string(stage);
}

// The words of a stage's panel that exist (the content may leave a slot empty).
template <typename F>
void ForEachWord(Etap& e, F&& f) {
  if (PanelEtap* panel = e.panelEtap.get()) {
    for (const auto& w : panel->words)
      if (PanelWord* word = w.get()) f(*word);
  }
}

// Marks every word of the stage solved or not, showing or hiding it on the panel, and
// returns the word part of its progress string.
std::string MarkAllWords(Etap& e, bool solved) {
  std::string words;
  ForEachWord(e, [&](PanelWord& word) {
    word.ulozone = solved;
    word.node()->SetActive(solved);
    words += solved ? 'X' : '_';
  });
  return words;
}

// The stage's progress string as it stands: its unlock, then its words.
std::string ProgressString(Etap& e) {
  std::string s = e.aktywny ? "1" : "0";
  ForEachWord(e, [&](PanelWord& word) { s += word.ulozone ? 'X' : '_'; });
  return s;
}

void RestartScene() { engine::Engine::Get().LoadScene(0); }

}  // namespace

void Tessaro::ZapiszStanGry() {
  // Before start-up has loaded the progress, saving would overwrite it with nothing.
  if (gdzieJestesmy == GdzieJestesmy::Inicjalizacja) return;
  engine::Debug::Log("Zapisanie stanu gry:");
  Prefs::SetInt(Prefs::Score, score);
  Prefs::SetInt(Prefs::GoldBoxes, goldBoxesScore);
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  if (lang.empty()) {
    engine::Debug::Log("Jezyk jest nieustalony wiec nie zapisujemuy");
    return;
  }
  for (const auto& ref : etapy) {
    Etap* e = ref.get();
    if (!e) continue;
    const std::string s = ProgressString(*e);
    engine::Debug::Log(lang + "-" + std::to_string(e->etap) + ": " + s);
    Prefs::SetString(StageKey(lang, e->etap), s);
  }
  Prefs::Save();
}

void Tessaro::ZapiszPostep() {
  if (gdzieJestesmy == GdzieJestesmy::Inicjalizacja) return;
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  if (lang.empty()) return;
  Prefs::SetInt(Prefs::Score, score);
  Prefs::SetInt(Prefs::GoldBoxes, goldBoxesScore);
  std::string current;
  for (const auto& ref : etapy) {
    Etap* e = ref.get();
    if (!e) continue;
    const std::string s = ProgressString(*e);
    if (e == currEtap.get()) current = StageKey(lang, e->etap) + ": " + s;
    Prefs::SetString(StageKey(lang, e->etap), s);
  }
  Prefs::SaveDuringPlay();
  // One line per save: the game saves after every word.
  engine::Debug::Log("Zapisanie postepu: " + current + ", Score=" + std::to_string(score) +
                     ", GoldBoxes=" + std::to_string(goldBoxesScore));
}

void Tessaro::WczytajStanGry() {
  engine::Debug::Log("Wczytanie stanu gry:");
  score = Prefs::GetInt(Prefs::Score);
  goldBoxesScore = Prefs::GetInt(Prefs::GoldBoxes);
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  engine::Debug::Log("Lang=" + lang);

  for (const auto& ref : etapy) {
    Etap* e = ref.get();
    if (!e) continue;
    std::optional<std::string> value = std::string();
    if (!lang.empty()) {
      value = Prefs::GetString(StageKey(lang, e->etap));
      engine::Debug::Log(lang + "-" + std::to_string(e->etap) + " = " + value.value_or(""));
    }
    if ((!value || value->empty()) && lang == "PL") {
      // Saves from before progress was kept per language.
      value = Prefs::GetString(std::to_string(e->etap));
      engine::Debug::Log(std::to_string(e->etap) +
                         " [sprawdzam ewentualny stary save]= " + value.value_or(""));
      if (!value) continue;
    }
    if (!value || value->empty()) continue;
    const std::string& s = *value;
    if (s[0] == '1') {
      e->Aktywuj();
      currEtap = e;
    }
    if (s.size() < 2) continue;

    PanelEtap* panel = e->panelEtap.get();
    const std::size_t words = panel ? panel->words.size() : 0;
    bool marked = false;
    // A string longer than the stage (words taken out of the content) keeps its extra
    // marks unread, so the next-word index never points past the last word.
    for (std::size_t k = 1; k < s.size() && k - 1 < words; ++k) {
      if (s[k] != 'X') continue;
      PanelWord* word = panel->words[k - 1].get();
      if (!word) continue;
      word->ulozone = true;
      word->node()->SetActive(true);
      e->nrKolejnegoZadania = static_cast<int>(k);
      marked = true;
    }
    if (marked) panel->node()->SetActive(true);
  }
  // A finished stage has opened the next one, also when the game ended in the seconds
  // between its last word and the unlock (the drive back to the menu).
  for (std::size_t i = 0; i + 1 < etapy.size(); ++i) {
    Etap* done = etapy[i].get();
    Etap* next = etapy[i + 1].get();
    if (done && next && done->aktywny && done->IloscSlow() > 0 && done->CzyZaliczony() &&
        !next->aktywny)
      next->Aktywuj();
  }
  ReloadLettersSprites();
}

void Tessaro::RestartGame() {
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  engine::Analytics::CustomEvent("RestartGame", {{"lang", lang}});
  for (const auto& ref : etapy) {
    Etap* e = ref.get();
    if (!e) continue;
    const std::string s = (e->etap == 1 ? "1" : "0") + MarkAllWords(*e, false);
    // Without a language there is no key of this language to reset.
    if (!lang.empty()) Prefs::SetString(StageKey(lang, e->etap), s);
  }
  Prefs::SetInt(Prefs::Score, 0);
  Prefs::SetInt(Prefs::GoldBoxes, 0);
  Prefs::Save();
  RestartScene();
}

void Tessaro::ZaliczWszystko() {
  engine::Debug::Log("Zapisanie stanu gry jakby wszystko bylo zaliczone");
  Prefs::SetInt(Prefs::Score, score);
  Prefs::SetInt(Prefs::GoldBoxes, goldBoxesScore);
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  for (const auto& ref : etapy) {
    Etap* e = ref.get();
    if (!e) continue;
    e->aktywny = true;
    const std::string s = "1" + MarkAllWords(*e, true);
    if (!lang.empty()) Prefs::SetString(StageKey(lang, e->etap), s);
  }
  Prefs::Save();
  WczytajStanGry();
}

void Tessaro::ReloadGame() {
  if (gdzieJestesmy != GdzieJestesmy::Inicjalizacja) return;
  RestartScene();
}
