// The word panels: letters and gaps of a word, its picture, the letter style of the
// stage's cube, the width, and the read-and-animate sequence with its edge cases.
#include "content/panel_word.h"

#include <cmath>

#include <gtest/gtest.h>

#include "content/audio_manager.h"
#include "content/panel_etap.h"
#include "language_fixture.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"

namespace {

using langtest::LanguageWorld;
using langtest::ServerContent;

// Drives single word slots and the stage panel through the language test world and compares them
// with sizes worked out by hand. SetUpWorld gives one stage with two slots and runs the bundle
// load to its end, because CreateWord takes its letter and word pictures from those bundles. The
// tests then step game time with world.RunFor and read letter nodes between steps. Letter sizes
// are expected as fractions of the scale of literaWzor, the template letter.
class PanelWordTest : public LanguageWorld {
 protected:
  void SetUpWorld(const std::string& texture = "kreda_0", bool gen9 = false) {
    ServerContent content;
    content.withGen9 = gen9;
    StartServer(content);
    BuildGame({{true, 2, texture}});
    ASSERT_TRUE(RunRoutine(tessaro->LoadMainAssetBundles()));
  }
  float Scale(engine::Image* image) const { return image->node()->localScale().x; }
};

TEST_F(PanelWordTest, AWordWithASpaceAndAKeyWithASpace) {
  SetUpWorld();
  PanelWord* slot = Slot(1, 0);
  slot->CreateWord("HOT DOG", "hot dog");
  ASSERT_EQ(slot->litery.size(), 7u);
  const float wzor = slot->literaWzor->node()->localScale().x;
  for (std::size_t i = 0; i < slot->litery.size(); ++i) {
    SCOPED_TRACE(i);
    engine::Image* litera = slot->litery[i].get();
    EXPECT_TRUE(litera->node()->activeSelf());
    // Index 3 is the space in HOT DOG. It keeps a node of its own, active but without a sprite and
    // with zero alpha, so litery has one entry per character.
    if (i == 3) {
      EXPECT_EQ(litera->node()->name, " ");
      EXPECT_FALSE(litera->sprite);
      EXPECT_EQ(litera->color.a, 0);
      EXPECT_FLOAT_EQ(Scale(litera), 0.2f * wzor);
    } else {
      ASSERT_TRUE(litera->sprite);
      EXPECT_EQ(litera->sprite->name, "kreda_" + litera->node()->name);
      EXPECT_FLOAT_EQ(Scale(litera), 0.4f * wzor);
    }
  }
  // Left to right, the gap narrower than a letter.
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_GT(slot->litery[i]->node()->localPosition().x,
              slot->litery[i - 1]->node()->localPosition().x);
  // The key "hot dog" finds a picture named "hot-dog": the space turns into a hyphen in the
  // lookup.
  ASSERT_TRUE(slot->obrazSprite);
  EXPECT_EQ(slot->obrazSprite->name, "hot-dog");
  EXPECT_EQ(slot->obraz->sprite.get(), slot->obrazSprite.get());
  // 4 + 3 + 1 = 8 for HOT DOG; the panel test below builds on the same width.
  EXPECT_FLOAT_EQ(slot->GetWidth(), 4 + 6 * 0.5f + 1);

  // A new word replaces every letter image.
  slot->CreateWord("KOT", "cat");
  EXPECT_EQ(slot->litery.size(), 3u);
  // The parent holds the template and the letters. Had the seven old images stayed, the count
  // would be 1 + 7 + 3 = 11 instead of 4.
  EXPECT_EQ(slot->literaWzor->node()->parent()->childCount(), 1u + 3u);
}

TEST_F(PanelWordTest, Gen8CubesShowTheGen9LetterPictures) {
  SetUpWorld("Gen8kreda_0", true);
  PanelWord* slot = Slot(1, 0);
  slot->CreateWord("KOT", "cat");
  ASSERT_TRUE(slot->litery.at(0)->sprite);
  // The stage's texture Gen8kreda_0 gives the letter K as Gen9kreda_K: the generation changes and
  // the trailing 0 makes way for the letter.
  EXPECT_EQ(slot->litery[0]->sprite->name, "Gen9kreda_K");
}

TEST_F(PanelWordTest, TwoQuickTapsReadTheWordOnceAndBothClick) {
  SetUpWorld();
  engine::Node* audio = engine::Node::Create("AudioManager");
  audio->AddComponent<AudioManager>()->LoadClips("");
  PanelWord* slot = Slot(1, 0);
  slot->CreateWord("KOT", "cat");
  slot->ulozone = true;
  slot->node()->SetActive(true);
  engine::Node* o = slot->litery[1]->node();
  // Taken before the first tap, since the animation moves the letter and the later checks need its
  // resting place.
  const float restX = o->localPosition().x;
  const float wzor = slot->literaWzor->node()->localScale().x;

  slot->MowAnimuj();
  world.RunFor(0.1);
  // The second tap comes 0.1 s into the first animation. It still clicks and logs, but must not
  // start another fan-out, which would push the letter out twice.
  slot->MowAnimuj();
  world.RunFor(0.6);
  EXPECT_EQ(world.playedClips().Count("click"), 2);
  EXPECT_EQ(world.CountLogs("Word01: KOT"), 2);
  // One fan-out: the second letter went out by 40 x 0.1 and grew to full size once.
  EXPECT_NEAR(o->localPosition().x, restX + 4, 1e-3);
  EXPECT_NEAR(Scale(slot->litery[1].get()), 1.0f * wzor, 1e-3);
  EXPECT_TRUE(slot->animuje);

  // 3.1 s more, 3.8 s after the first tap, is past the end of the whole sequence, so the letter is
  // back at 0.4 of the template.
  world.RunFor(2 + 0.3 + 0.3 + 0.4 + 0.1);
  EXPECT_FALSE(slot->animuje);
  EXPECT_NEAR(o->localPosition().x, restX, 1e-3);
  EXPECT_NEAR(Scale(slot->litery[1].get()), 0.4f * wzor, 1e-3);
}

TEST_F(PanelWordTest, SwitchingTheSlotOffMidAnimationPutsEveryLetterToRest) {
  SetUpWorld();
  PanelWord* slot = Slot(1, 0);
  // A letter, a gap and a letter cover both resting sizes, 0.4 and 0.2.
  slot->CreateWord("A B", "cat");
  slot->node()->SetActive(true);
  std::vector<float> restX;
  for (auto& l : slot->litery) restX.push_back(l->node()->localPosition().x);
  const float wzor = slot->literaWzor->node()->localScale().x;
  slot->MowAnimuj();
  world.RunFor(0.3);
  slot->node()->SetActive(false);
  // No frame runs between switching off and these checks, so the reset has to happen within
  // SetActive itself.
  EXPECT_FALSE(slot->animuje);
  const float rest[] = {0.4f, 0.2f, 0.4f};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::Node* n = slot->litery[i]->node();
    EXPECT_FLOAT_EQ(n->localScale().x, rest[i] * wzor);
    EXPECT_NEAR(n->localEulerAngles().z, 0, 1e-3);
    EXPECT_FLOAT_EQ(n->localPosition().x, restX[i]);
  }
  // Longer than the rest of the animation would take; a routine that outlived the switch-off would
  // show here as a changed scale.
  world.RunFor(3);
  EXPECT_FLOAT_EQ(slot->litery[2]->node()->localScale().x, 0.4f * wzor) << "nothing moves after";
}

TEST_F(PanelWordTest, ThePanelShowsSolvedSlotsAndWidensForTheLastOne) {
  BuildGame({{true, 3}});
  PanelEtap* panel = etapy[0]->panelEtap.get();
  // Off while the slots are filled, because switching the panel on is what picks the slots to
  // show.
  panel->node()->SetActive(false);
  auto* rt = panel->rt.get();
  ASSERT_NE(rt, nullptr);
  const float left = panel->rtL, right = panel->rtR;
  const engine::Vector2 pos = panel->anchoredPos;
  Slot(1, 0)->wyraz = "KOT";
  Slot(1, 0)->ulozone = true;
  Slot(1, 2)->wyraz = "HOT DOG";
  Slot(1, 2)->ulozone = true;
  panel->node()->SetActive(true);
  EXPECT_TRUE(Slot(1, 0)->node()->activeSelf());
  EXPECT_FALSE(Slot(1, 1)->node()->activeSelf());
  world.RunFrames(2);
  // For HOT DOG this is 8 * 2.5 + 1 = 21.
  const float x = (4 + 6 * 0.5f + 1) * 2.5f + 1;  // the last solved slot decides
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, pos.x + 17);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, pos.y);
  // The right offset is -(right - x) and the left one left - x. Their difference is compared
  // because the shift of 17 moves both edges alike and cancels out.
  EXPECT_NEAR(rt->offsetMax().x - rt->offsetMin().x, -(right - x) - (left - x), 1e-3);
}

}  // namespace
