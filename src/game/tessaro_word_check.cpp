// The check of the row after every cube that lands in a field, the success sequence with
// its chimes, gold boxes and points, and the game solving a word by itself.
#include <algorithm>
#include <cstdio>

#include "board/gwiazdki.h"
#include "board/kostka.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "game/etap.h"
#include "game/saturating_add.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "platform/ui/utf8.h"
#include "screens/gui_score.h"

using engine::Vector3;

namespace {

// Decoding to whole characters makes index i of the result belong to field i, whatever the byte
// length of a letter: "ab c" gives three entries.
std::u32string WithoutSpaces(std::string_view s) {
  std::u32string out;
  for (char32_t c : engine::Utf8::Decode(s))
    if (c != U' ') out.push_back(c);
  return out;
}

// Turns one character back into UTF-8, the form in which a cube stores its letter.
std::string Text(char32_t c) { return engine::Utf8::Encode(std::u32string(1, c)); }

void Play(std::string_view clip, float pitch = 1) {
  if (AudioManager* am = AudioManager::instance()) am->Play(clip, 0, false, 1, pitch);
}

// Copies a node's position, rotation and scale onto the star burst.
engine::Node* PlaceOn(Gwiazdki* g, const engine::Node* on) {
  if (!g || !on) return nullptr;
  engine::Node* n = g->node();
  n->SetPositionAndRotation(on->position(), on->rotation());
  // The scale is overwritten on each call, so enlarging the burst afterwards does not build up
  // from letter to letter.
  n->SetLocalScale(on->localScale());
  return n;
}

}  // namespace

// Joins the letters in field order and judges the row only when it is full. A match freezes the
// row and starts Sukces; a mismatch throws out the wrong cubes and counts an error.
void Tessaro::Sprawdz() {
  const std::u32string S = WithoutSpaces(wyraz);
  std::string ulozone;
  std::size_t pelne = 0;
  for (const engine::Ref<Pole>& ref : pola) {
    Pole* p = ref.get();
    Kostka* k = p ? p->kostka.get() : nullptr;
    if (!k) continue;
    ulozone += k->litera;
    ++pelne;
  }
  // With four cubes in five fields the row is unfinished, which is neither a success nor an error.
  if (pelne < pola.size()) return;

  const std::string slowo = engine::Utf8::Encode(S);
  if (NaDuze(ulozone) == NaDuze(slowo)) {
    engine::Debug::Log("ulozone=" + ulozone + ", SUKCES!!!");
    // Leaving the state Gra also stops UlozSam and keeps cubes still in flight from being put into
    // a field during the success sequence.
    gdzieJestesmy = GdzieJestesmy::Sukces;
    // The row freezes: every cube upright on its field, no longer moved by physics.
    for (const engine::Ref<Pole>& ref : pola) {
      Pole* p = ref.get();
      if (!p) continue;
      if (p->collider) p->collider->SetEnabled(false);
      Kostka* k = p->kostka.get();
      if (!k) continue;
      if (k->rb) k->rb->isKinematic = true;
      const Vector3 at = p->node()->position();
      // The height follows the word's cube size: w = 1.25 puts the cube at 0.625.
      k->node()->SetPositionAndRotation(Vector3(at.x, 0.5f * w, at.z), engine::math::Identity());
      if (k->rb) {
        k->rb->SetVelocity(Vector3(0, 0, 0));
        k->rb->SetAngularVelocity(Vector3(0, 0, 0));
      }
    }
    taskSukces = engine::Task(Sukces(), true, this);
    return;
  }

  engine::Debug::Log("Nie zgadza sie. Ulozone: " + NaDuze(ulozone) +
                     ", ukladane: " + NaDuze(slowo));
  Play("fart4");
  // Only the cubes with the wrong letter fly out.
  for (std::size_t i = 0; i < S.size() && i < pola.size(); ++i) {
    Pole* p = pola[i].get();
    Kostka* k = p ? p->kostka.get() : nullptr;
    if (!k || NaDuze(k->litera) == NaDuze(Text(S[i]))) continue;
    if (engine::Rigidbody* rb = k->rb.get()) {
      // The mass is set before the push, since the throw depends on it.
      rb->mass = Kostka::kMassFree;
      rb->AddForce(Vector3(0, 300, 180));
      rb->AddTorque(Vector3(300, 0, engine::Random::Range(-200.0f, 200.0f)));
    }
  }
  // Each full but wrong row counts once, however many cubes are wrong. The test for exactly 3
  // starts the hint on the third error and not again on the fourth.
  ++ileBledow;
  if (ileBledow == 3 && currEtap && currEtap->etap <= tutorialPolePodowiedzDoEtapu) {
    if (TutorialController* tc = TutorialController::instance())
      tc->StartTutorial("TutorialPolePodpowiedz");
  }
}

// Marks the word solved and saves before the show begins, so the word is kept even if the game
// closes during the animation. The points follow in a second save; then the board is cleared and
// the next word starts.
engine::Routine Tessaro::Sukces() {
  const int L = static_cast<int>(engine::Utf8::Length(wyraz));
  if (currEtap) currEtap->ZaliczAktualneZadanie();
  ZapiszPostep();
  const float t = engine::Time::time() - wyrazStartTime;
  engine::Debug::Log("wyrazTime=" + engine::ToString(t));
  // At most 100 points, at least one per character.
  int bonus = static_cast<int>(100 - t);
  // A five-letter word solved in 30.5 seconds earns 69, the fraction being cut off; after 98
  // seconds the 2 points left are raised to 5.
  if (bonus < L) bonus = L;
  engine::Debug::Log("bonusScore=" + std::to_string(bonus));

  AudioManager* am = AudioManager::instance();
  GUI_Score* gs = guiScore.get();
  // A copy, because the member list may change while the routine waits. Its entries are references
  // that can still turn null, so cubeOf looks each cube up anew.
  const std::vector<engine::Ref<Pole>> fields = pola;
  auto cubeOf = [&](std::size_t i) -> Kostka* {
    Pole* p = fields[i].get();
    return p ? p->kostka.get() : nullptr;
  };

  // Debug mode awards the points without waiting and goes straight to the clean-up shared with the
  // normal path.
  if (debugMode) {
    [[maybe_unused]] float perLetter = L > 0 ? DlugoscFrazy() / static_cast<float>(L) : 0;
    if (am) am->Fade("MuzykaBackground", 0.4f, 0.1f);
    if (gs) gs->AddToScore(bonus, true);
    score = SaturatingAdd(score, bonus);
    ZapiszPostep();
  } else {
    // Each letter chimes a little higher and sparkles.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The pitch rises by an eighth per field: 1 for the first, 1.375 for the fourth.
      Play("sukces2", 1 + 0.125f * static_cast<float>(i));
      Kostka* k = cubeOf(i);
      if (!k) {
        // An empty field still takes its 0.2 seconds, which keeps the rhythm even.
        co_await engine::WaitSeconds{0.2f};
        continue;
      }
      engine::Node* kn = k->node();
      // PlaceOn returns a node only when the star burst exists, so gwiazdki can be used inside
      // without another test.
      if (engine::Node* g = PlaceOn(gwiazdki.get(), kn)) {
        g->SetLocalScale(g->localScale() * 1.2f);
        gwiazdki->Burst(700, 0.3f);
      }
      if (engine::Node* fx = plansza ? plansza->EnergyExplosion(i) : nullptr) {
        fx->SetPosition(kn->position() + Vector3(0, w, 0));
        fx->SetActive(true);
      }
      // The cube may be destroyed during the wait, hence a Ref that is tested before shrinking.
      engine::Ref<engine::Node> cube(kn);
      kn->SetLocalScale(kn->localScale() * 1.1f);
      co_await engine::WaitSeconds{0.2f};
      // 1.1 times 0.909 is 0.9999, so this undoes the enlargement only nearly; the gold box loop
      // later sets the exact size.
      if (engine::Node* c = cube.get()) c->SetLocalScale(c->localScale() * 0.909f);
    }

    const int index = currEtap ? currEtap->nrKolejnegoZadania : 0;
    if (index == 0 || index == 4) {
      Play("aplauz-00");
    } else {
      char name[16];
      // Two digits with a leading zero: 3 gives "aplauz-03", which with its terminator fits the
      // buffer.
      std::snprintf(name, sizeof name, "aplauz-%02d", engine::Random::Range(1, 11));
      Play(name);
    }
    co_await engine::WaitSeconds{1};

    // The score display is fetched again after each wait, since it may have gone in the meantime.
    if ((gs = guiScore.get())) gs->ShowScore();
    co_await engine::WaitSeconds{1.5f};
    if ((gs = guiScore.get())) {
      gs->PrzygotujGoldBoxy();
      gs->UkryjGoldBoxy();
    }

    Lektor(wyrazKey);
    const float perLetter = L > 0 ? DlugoscFrazy() / static_cast<float>(L) : 0;
    if ((am = AudioManager::instance())) am->Fade("MuzykaBackground", 0.4f, 0.1f);

    // The letters turn one after another while the word is read.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (Kostka* k = cubeOf(i)) {
        engine::Node* kn = k->node();
        // A quarter turn. The delay is the same for each letter; the turns follow one another
        // because the loop waits 0.1 seconds per field.
        engine::Tween::RotateZ(kn, kn->localEulerAngles().z - 90, 0.6f)
            .SetEase(engine::Ease::Spring)
            .SetDelay(perLetter);
      }
      Play("klocek01");
      co_await engine::WaitSeconds{0.1f};
    }
    co_await engine::WaitSeconds{1};

    // One gold box per letter.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      Kostka* k = cubeOf(i);
      engine::Ref<engine::Node> cube(k ? k->node() : nullptr);
      if (engine::Node* c = cube.get()) c->SetLocalScale(c->localScale() * 1.1f);
      Play("sukces2", 1 + 0.125f * static_cast<float>(i));
      if ((gs = guiScore.get())) gs->ZapalKolejnyGoldbox();
      co_await engine::WaitSeconds{0.5f};
      // Sets the size outright instead of scaling back, which clears the rounding left by the
      // earlier steps: w = 1.25 gives 12.5.
      if (engine::Node* c = cube.get()) c->SetLocalScale(Vector3(10 * w));
      // Switches off the effect that the first loop switched on for the same field.
      if (engine::Node* fx = plansza ? plansza->EnergyExplosion(i) : nullptr) fx->SetActive(false);
    }

    // The display returns how many seconds to wait for it; without a display the wait is zero. The
    // controller's own score grows only afterwards.
    const float count = (gs = guiScore.get()) ? gs->AddToScore(bonus, true) : 0.0f;
    co_await engine::WaitSeconds{count};
    score = SaturatingAdd(score, bonus);
    ZapiszPostep();  // with the word's gold boxes
    co_await engine::WaitSeconds{0.5f};
    if ((gs = guiScore.get())) {
      gs->UkryjGoldBoxy();
      gs->HideScore();
    }
    co_await engine::WaitSeconds{1.5f};
  }

  if (engine::Node* k = kostki.get()) engine::Destroy(k);
  WyczyscPlansze();
  // The index moves on before NowyWyraz is called, so the next word is not chosen with the old
  // index.
  if (currEtap) ++currEtap->nrKolejnegoZadania;
  NowyWyraz();
}

// Keeps the cubes that are already right, clears wrong ones out of their fields and sends a
// matching spare cube to each field still open. It only schedules the flights; the cubes are
// accepted later, as each one lands.
void Tessaro::UlozSam() {
  if (gdzieJestesmy != GdzieJestesmy::Gra) return;
  engine::Debug::Log("UlozSam");
  // Works on a copy, so crossing off candidates leaves the full list of cubes untouched.
  std::vector<engine::Ref<Kostka>> kandydaci = wszystkieKostki;
  const std::u32string S = WithoutSpaces(wyraz);
  auto rightIn = [&](std::size_t i) -> Kostka* {
    Pole* p = i < pola.size() ? pola[i].get() : nullptr;
    Kostka* k = p ? p->kostka.get() : nullptr;
    return k && NaDuze(k->litera) == NaDuze(Text(S[i])) ? k : nullptr;
  };
  // The cubes already right stay where they are and are nobody's candidates.
  for (std::size_t i = 0; i < S.size(); ++i)
    if (Kostka* lezy = rightIn(i))
      std::erase_if(kandydaci, [lezy](const engine::Ref<Kostka>& c) { return c.get() == lezy; });

  // Counts only the flights started, so the delays run 0, 0.2, 0.4 without gaps even when fields
  // in between were already right.
  int n = 0;
  for (std::size_t i = 0; i < S.size() && i < pola.size(); ++i) {
    const std::string litera = Text(S[i]);
    Pole* p = pola[i].get();
    if (!p || rightIn(i)) continue;
    // A wrong cube makes room first.
    if (Kostka* wrong = p->kostka.get()) WyjmijZPola(*p, *wrong);
    auto it = std::find_if(kandydaci.begin(), kandydaci.end(),
                           [&](const engine::Ref<Kostka>& c) { return c && c->litera == litera; });
    // A letter without a spare cube leaves its field open, and the rest of the word is still laid.
    if (it == kandydaci.end()) {
      engine::Debug::LogWarning("Nie znaleziono kostki z litera: " + litera);
      continue;
    }
    Kostka* k = it->get();
    // A cube is used once: a word with two equal letters takes two different cubes.
    kandydaci.erase(it);
    // Out of any other field it lay in.
    if (Pole* was = k->pole.get(); was && was != p) WyjmijZPola(*was, *k);
    const Vector3 at = p->node()->position();
    // The flights outlast this method, so they hold references and check them on landing.
    engine::Ref<Kostka> ref(k);
    engine::Ref<Pole> field(p);
    // It flies over the others with its colliders off and lands in the field.
    engine::Tween::Move(k->node(), Vector3(at.x, 1.7f * w, at.z), 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetDelay(static_cast<float>(n) * 0.2f)
        .OnStart([ref] {
          if (Kostka* c = ref.get()) {
            // Done at take-off, not when the flight is scheduled, because a cube waiting for its
            // turn can still be moved.
            c->node()->SetRotation(engine::math::Identity());
            for (engine::Collider* col : c->node()->GetComponentsInChildren<engine::Collider>(true))
              col->SetEnabled(false);
          }
        })
        .OnComplete([self = engine::Ref<Tessaro>(this), ref, field] {
          Kostka* c = ref.get();
          Tessaro* t = self.get();
          if (!c || !t) return;
          // The colliders come back before the checks below, so a cube that is not accepted still
          // collides again.
          for (engine::Collider* col : c->node()->GetComponentsInChildren<engine::Collider>(true))
            col->SetEnabled(true);
          Pole* f = field.get();
          // The round may have ended during the flight; then the cube is not put into the field.
          if (!f || t->gdzieJestesmy != GdzieJestesmy::Gra) return;
          // Something dropped in meanwhile gives way too.
          if (Kostka* other = f->kostka.get(); other && other != c) t->WyjmijZPola(*f, *other);
          f->Przyjmij(*c);
        });
    ++n;
  }
}

void Tessaro::WyjmijZPola(Pole& p, Kostka& k) {
  // Each link is cleared only if it still points to the other side, so a newer pairing of the
  // field or the cube survives.
  if (p.kostka.get() == &k) p.kostka = nullptr;
  if (k.pole.get() == &p) k.pole = nullptr;
  // Lifted out behind the row, where the loose cubes lie, and let fall.
  const Vector3 at = p.node()->position();
  // With w = 1 the cube goes 2.5 behind the field at height 1.5; both distances grow with the cube
  // size.
  k.node()->SetPosition(Vector3(at.x, 1.5f * w, at.z + 2.5f * w));
  if (engine::Rigidbody* rb = k.rb.get()) {
    rb->mass = Kostka::kMassFree;
    // Without this the cube would carry its earlier speed and spin into the fall.
    rb->SetVelocity(Vector3(0, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 0, 0));
  }
}
