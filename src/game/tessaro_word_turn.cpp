// The word turn: the row of fields, the word's cubes (some pre-placed by the stage's mask)
// and the distractors fall onto the board while the narrator reads the word; then play.
// Also the narrator itself, clearing the board and skipping a word.
#include <algorithm>
#include <cctype>

#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "content/audio_source_kwb.h"
#include "content/language_controller.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/utf8.h"

using engine::Vector3;

namespace {

// Height from which the first cube of a word falls, world units; each next one is a cube
// and a little higher, so they do not start inside each other.
constexpr float kFirstCubeHeight = 8;
// Torque that sets a falling cube spinning.
constexpr Vector3 kFallSpin{0, 100, 300};

std::u32string Chars(std::string_view s) { return engine::Utf8::Decode(s); }
std::string Text(char32_t c) { return engine::Utf8::Encode(std::u32string(1, c)); }

// Maps every character found in `from` to the one at the same place in `to`; characters
// outside `from` go through `ascii`.
std::string MapCase(std::string_view text, std::string_view from, std::string_view to,
                    int (*ascii)(int)) {
  const std::u32string f = Chars(from), t = Chars(to);
  std::u32string out;
  for (char32_t c : Chars(text)) {
    auto at = f.find(c);
    if (at != std::u32string::npos && at < t.size()) {
      out.push_back(t[at]);
    } else if (c < 128) {
      out.push_back(static_cast<char32_t>(ascii(static_cast<int>(c))));
    } else {
      out.push_back(c);
    }
  }
  return engine::Utf8::Encode(out);
}

}  // namespace

std::string Tessaro::NaDuze(std::string_view text) const {
  return MapCase(text, smallLetters, capitalLetters, [](int c) { return std::toupper(c); });
}

std::string Tessaro::NaMale(std::string_view text) const {
  return MapCase(text, capitalLetters, smallLetters, [](int c) { return std::tolower(c); });
}

// --- the turn ---

void Tessaro::NowyWyraz() {
  Etap* etap = currEtap.get();
  if (!etap) return;
  if (etap->nrKolejnegoZadania == etap->IloscSlow()) {
    EtapUkonczony();
    return;
  }
  NastepneZadanie();
  ileBledow = 0;

  engine::Camera* cam = cameraPlansza.get();
  if (cam && cameraMarkerPlanszaNisko)
    cam->node()->SetLocalPosition(cameraMarkerPlanszaNisko->position());

  if (Gwiazdki* g = gwiazdki.get(); g && plansza) {
    engine::Node* board = plansza->node();
    g->node()->SetPositionAndRotation(board->position(), board->rotation());
    g->node()->SetLocalScale(board->localScale() * 33.0f);
    g->Burst(100, 2);
  }
  if (cam && cameraMarkerPlanszaWysoko)
    engine::Tween::MoveLocal(cam->node(), cameraMarkerPlanszaWysoko->position(), 2)
        .SetEase(engine::Ease::InOutQuad);

  taskNowyWyraz = engine::Task(NowyWyrazCor(), true, this);
}

engine::Routine Tessaro::NowyWyrazCor() {
  const float W = w;
  const std::u32string word = Chars(wyraz);
  const int L = static_cast<int>(word.size());
  Pole* wzorPola = pole.get();
  const Vector3 T = wzorPola ? wzorPola->node()->position() : Vector3(0, 0, 0);
  const engine::Quaternion R = wzorPola ? wzorPola->node()->rotation() : engine::math::Identity();

  gdzieJestesmy = GdzieJestesmy::GraNajazdNaPlansze;
  WyczyscPlansze();
  LoadObraz(wyrazKey);

  engine::Node* k = engine::Node::Create("kostki");
  if (plansza) k->SetParent(plansza->node(), true);
  kostki = k;
  pola.clear();
  if (wzorPola) wzorPola->node()->SetActive(false);

  // Fields: one per character, a space leaves its slot empty. The centring leaves the
  // small gaps out, so the row sits 0.005 x (L - 1) right of the template.
  for (int i = 0; i < L; ++i) {
    if (word[static_cast<std::size_t>(i)] == U' ' || !wzorPola) continue;
    engine::Node* n = engine::Instantiate(wzorPola->node(), k);
    n->SetPosition(
        Vector3(T.x + (W + 0.01f) * static_cast<float>(i) - W * static_cast<float>(L - 1) * 0.5f,
                T.y + 0.1f, T.z));
    n->SetRotation(R);
    n->SetActive(false);
    n->SetLocalScale(n->localScale() * W);
    Pole* p = n->GetComponent<Pole>();
    p->kostka = nullptr;
    p->litera = Text(word[static_cast<std::size_t>(i)]);
    pola.emplace_back(p);
  }

  // The word's cubes, one above the other; the mask drops some straight onto their fields.
  wszystkieKostki.clear();
  std::u32string S;
  for (char32_t c : word)
    if (c != U' ') S.push_back(c);
  const std::string lang = Prefs::GetString(Prefs::Lang).value_or("");
  const std::u32string maska = currEtap ? Chars(currEtap->maska) : std::u32string();
  float y = kFirstCubeHeight;
  for (std::size_t j = 0; j < S.size(); ++j) {
    float x = engine::Random::Range(-1.0f, 1.0f);
    float z = engine::Random::Range(-1.0f, 1.0f) + 1;
    float h = y;
    Pole* naPolu = nullptr;
    if (lang != "HI" && j < maska.size() && maska[j] == U'O' && j < pola.size() && pola[j]) {
      naPolu = pola[j].get();
      Vector3 fp = naPolu->node()->position();
      x = fp.x;
      z = fp.z;
      h = fp.y + 2 * W;
    }
    Kostka* kostka = NowaKostka(Text(S[j]), Vector3(x, h, z), currEtap.get());
    if (kostka) {
      kostka->node()->layer = kLayerPlansza;
      wszystkieKostki.emplace_back(kostka);
      if (naPolu) {
        naPolu->kostka = kostka;
        kostka->pole = naPolu;
      }
      kostka->node()->SetActive(false);
    }
    y += W + 0.1f;
  }

  // Distractors: letters of the stage's alphabet that the word does not use.
  std::u32string pool = Chars(currEtap && currEtap->czyDuze ? capitalLetters : smallLetters);
  // By letter, not by case: a German noun's capital first letter keeps its small form out
  // too, or that would spell the word as well.
  const std::u32string wordCapitals = Chars(NaDuze(engine::Utf8::Encode(word)));
  std::erase_if(pool, [&](char32_t c) {
    const std::u32string capital = Chars(NaDuze(Text(c)));
    return !capital.empty() && wordCapitals.find(capital[0]) != std::u32string::npos;
  });
  const int etapNr = currEtap ? currEtap->etap : 1;
  int mylace = currEtap ? currEtap->losowychKostek : 0;
  if (L == 2 && etapNr != 1) ++mylace;
  if (etapNr == 1 && currEtap && currEtap->nrKolejnegoZadania > 1) ++mylace;
  for (int d = 0; d < mylace && !pool.empty(); ++d) {
    const std::string letter = Text(
        pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))]);
    engine::Debug::Log("mylaca: " + letter);
    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float z = engine::Random::Range(-1.0f, 1.0f) + 1;
    if (Kostka* kostka = NowaKostka(letter, Vector3(x, y, z), currEtap.get())) {
      kostka->node()->SetActive(false);
      wszystkieKostki.emplace_back(kostka);
    }
    y += W + 0.1f;
  }

  // Shuffle the drop positions of the free cubes. The last cube of the list is never
  // drawn; with fewer than two cubes there is nothing to exchange.
  const int count = static_cast<int>(wszystkieKostki.size());
  if (count >= 2) {
    for (int s = 0; s < 10; ++s) {
      const int a = engine::Random::Range(0, count - 1);
      const int b = engine::Random::Range(0, count - 1);
      Kostka* ka = wszystkieKostki[static_cast<std::size_t>(a)].get();
      Kostka* kb = wszystkieKostki[static_cast<std::size_t>(b)].get();
      if (!ka || !kb || ka->pole || kb->pole) continue;
      const Vector3 pa = ka->node()->position();
      ka->node()->SetPosition(kb->node()->position());
      kb->node()->SetPosition(pa);
    }
  }

  co_await engine::WaitSeconds{0.5f};

  // The fields come up one after another on a rising note.
  const std::vector<engine::Ref<Pole>> fields = pola;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Pole* p = fields[i].get();
    if (!p) continue;
    p->node()->SetActive(true);
    if (Kostka* kostka = p->kostka.get()) kostka->node()->SetPosition(p->node()->position());
    if (AudioManager* am = AudioManager::instance())
      am->Play("pole_pojawia_sie", 0, false, 1, 1 + 0.125f * static_cast<float>(i));
    co_await engine::WaitSeconds{0.1f};
  }

  if (!debugMode) co_await engine::WaitSeconds{1};
  Lektor(wyrazKey);
  if (!debugMode) co_await engine::WaitSeconds{1};

  const std::vector<engine::Ref<Kostka>> cubes = wszystkieKostki;
  for (const engine::Ref<Kostka>& ref : cubes) {
    Kostka* kostka = ref.get();
    if (!kostka) continue;
    kostka->node()->SetActive(true);
    if (!kostka->pole && kostka->rb) kostka->rb->AddTorque(kFallSpin);
    co_await engine::WaitSeconds{0.2f};
  }

  podpowiedzDziala = false;
  if (AudioManager* am = AudioManager::instance()) am->Fade("MuzykaBackground", 1, 0.4f);
  wyrazStartTime = engine::Time::time();
  gdzieJestesmy = GdzieJestesmy::Gra;
  if (TutorialController* tc = TutorialController::instance())
    tc->StartTutorial("TutorialKostkaNaPlanszy");
  CancelInvoke("UlozSam");
  InvokeRepeating("UlozSam", kUlozSamPo, kUlozSamPo);
  engine::Debug::Log("WYRAZ: [" + wyrazKey + "] " + wyraz + " [" +
                     (currEtap ? currEtap->node()->name : std::string()) + "]");
}

Kostka* Tessaro::NowaKostka(std::string litera, Vector3 p, Etap* e) {
  Kostka* wzor = kostka.get();
  if (!wzor) return nullptr;
  engine::Node* n = engine::Instantiate(wzor->node());
  n->SetPositionAndRotation(p, engine::math::Identity());
  Kostka* k = n->GetComponent<Kostka>();

  KostkaMenu* km = e ? e->kostkaMenu.get() : nullptr;
  if (km) {
    if (HueRotator* hue = km->GetComponent<HueRotator>()) {
      HueRotator* mine = n->AddComponent<HueRotator>();
      mine->speed = hue->speed;
    }
  }
  // The cube wears the stage's look: the menu cube's mesh and materials.
  engine::MeshFilter* mf = k->mf ? k->mf.get() : n->GetComponent<engine::MeshFilter>();
  engine::MeshRenderer* mr = n->GetComponent<engine::MeshRenderer>();
  k->mr = mr;
  if (km) {
    engine::MeshFilter* kmf = km->mf ? km->mf.get() : km->GetComponent<engine::MeshFilter>();
    engine::MeshRenderer* kmr = km->mr ? km->mr.get() : km->GetComponent<engine::MeshRenderer>();
    if (mf && kmf) mf->sharedMesh = kmf->sharedMesh;
    if (mr && kmr) mr->SetSharedMaterials(kmr->sharedMaterials());
  }
  if (mr) {
    mr->shadowCastingMode = engine::ShadowCastingMode::On;
    mr->receiveShadows = true;
  }
  k->etap = e;
  // On a stage of small letters a capital stays only in a language that keeps its nouns'
  // capitals (the word's own first letter; every other letter comes small).
  const bool keepCapital =
      LanguageController::KeepsNounCapitals(Prefs::GetString(Prefs::Lang).value_or(""));
  const std::string letter = e && e->czyDuze ? NaDuze(litera)
                             : keepCapital   ? litera
                                             : NaMale(litera);
  k->Litera(letter);

  if (kostki) n->SetParent(kostki.get(), true);
  n->SetLocalScale(n->localScale() * w);
  n->layer = kLayerPlansza;
  n->name = "Kostka " + letter;
  return k;
}

void Tessaro::WyczyscPlansze() {
  for (const engine::Ref<Pole>& p : pola)
    if (Pole* f = p.get()) engine::Destroy(f->node());
  if (engine::Node* k = kostki.get()) engine::Destroy(k);
  // The success sequence's sparkles go with the word, also when it was cut short.
  if (Plansza* p = plansza.get()) p->ZgasEksplozje();
}

// --- the narrator ---

void Tessaro::Lektor(std::string_view text) {
  engine::AudioClip* clip =
      lektorAssetBundle ? lektorAssetBundle->LoadAsset<engine::AudioClip>(text) : nullptr;
  if (!clip) {
    audioLektor = nullptr;
    return;
  }
  AudioManager* am = AudioManager::instance();
  audioLektor = am ? am->Play(clip, 0, false, 1, 1, am->vo.get()) : nullptr;
}

float Tessaro::DlugoscFrazy() {
  if (!audioLektor) return 0;
  engine::AudioSource* source = audioLektor->audioSource.get();
  if (!source) return 0;
  engine::AudioClip* clip = source->clip.get();
  return clip ? clip->length() : 0;
}

void Tessaro::NextWord() {
  if (gdzieJestesmy != GdzieJestesmy::Gra) return;
  KillTasks();
  if (currEtap) ++currEtap->nrKolejnegoZadania;
  NowyWyraz();
}
