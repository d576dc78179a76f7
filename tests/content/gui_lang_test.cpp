// The language chooser as the content builds it (data/scenes/game/screens_lang.json): one
// button per language of the data, greyed and lit as languages are picked, and its OK.
#include "content/gui_lang.h"

#include <gtest/gtest.h>

#include "content/lang_shop_settings.h"
#include "game/prefs.h"
#include "language_fixture.h"
#include "platform/assets/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/bundle_source.h"

namespace {

using langtest::LanguageWorld;
namespace fs = std::filesystem;

class GuiLangTest : public LanguageWorld {
 protected:
  // Its ASSERTs return from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
  // otherwise a failed open would go on to use a null `lang`.
  void Open() {
    // The screens of this file under a screen manager, as the game's interface holds them.
    const fs::path wrapper = folder.path / "lang_ui.json";
    const fs::path screens = test::TestWorld::SourceDir() / "data/scenes/game/screens_lang.json";
    // The raw string is cut in two so that the absolute path of the real screens goes into the
    // `include` entry.
    test::WriteFileText(wrapper, R"({"name": "ui", "nodes": [{"name": "Canvas",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "GUIs", "components": [{"type": "RectTransform"}, {"type": "GUIs"}],
        "children": [{"include": ")" +
                                     screens.string() + R"("}]}]}]})");
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(wrapper.string(), &error, 0)) << error;
    engine::Node* n = engine::Node::Create("LanguageController");
    lc = n->AddComponent<LanguageController>();
    // Each title is found by prefix plus code, so "PL" loads the sprite TessaroTytulPL, the same
    // form of name that TitleName() later returns.
    for (const char* code : {"PL", "EN", "DE", "FR", "ES"})
      lc->titles.emplace_back(
          engine::Resources::Load<engine::Sprite>(std::string("TessaroTytul") + code));
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
    guis->SetActiveGUI("Language", true, Transition::Cut, 1);
    world.RunFrames(1);
    lang = world.engine().FindObjectOfType<GUI_Lang>();
    ASSERT_NE(lang, nullptr);
  }
  // The image sits one level below the node that bears the language code, hence the step to the
  // parent. Null when no button has the code; the tests dereference the result directly, so they
  // pass only codes from the data.
  engine::Image* ButtonOf(const std::string& code) {
    for (auto& b : lang->buttons)
      if (b && b->node()->parent()->name == code) return b.get();
    return nullptr;
  }
  // The codes whose buttons are lit (white).
  std::vector<std::string> Lit() {
    std::vector<std::string> out;
    for (auto& b : lang->buttons) {
      // White is compared exactly. Any other colour counts as greyed and must have a red part of
      // 0xBC / 255, about 0.737. That check is an EXPECT, since an ASSERT cannot be used in a
      // function that returns a value.
      const engine::Color c = b->color;
      if (c.r == 1 && c.g == 1 && c.b == 1)
        out.push_back(b->node()->parent()->name);
      else
        EXPECT_NEAR(c.r, 0xBC / 255.0, 1e-4) << b->node()->parent()->name;
    }
    return out;
  }
  std::string TitleName() { return lang->tytul->sprite ? lang->tytul->sprite->name : ""; }
  GUI_Lang* lang = nullptr;
};

TEST_F(GuiLangTest, AFirstStartOffersEveryLanguageWithCloseOkAndTitleHidden) {
  StartServer();
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<std::string> codes, names, flags;
  for (auto& b : lang->buttons) {
    codes.push_back(b->node()->parent()->name);
    flags.push_back(b->sprite ? b->sprite->name : "");
    names.push_back(b->node()->Find("Name")->GetComponent<engine::Text>()->text);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"PL", "EN", "DE", "FR", "ES"}));
  EXPECT_EQ(flags, codes) << "each button shows its language's flag";
  EXPECT_EQ(names.at(0), "Polski");
  EXPECT_TRUE(Lit().empty());
  EXPECT_FALSE(lang->buttonClose->activeSelf());
  EXPECT_FALSE(lang->buttonOK->activeSelf());
  EXPECT_FALSE(lang->tytul->node()->activeSelf());

  // Picking a language lights it, shows its title and the OK.
  ButtonOf("EN")->node()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(lang->selectedLn, "EN");
  EXPECT_TRUE(world.HasLog("selectedLn = EN"));
  EXPECT_EQ(Lit(), (std::vector<std::string>{"EN"}));
  EXPECT_EQ(TitleName(), "TessaroTytulEN");
  EXPECT_TRUE(lang->buttonOK->activeSelf());
  EXPECT_TRUE(lang->tytul->node()->activeSelf());
  EXPECT_FALSE(lang->buttonClose->activeSelf());
  ButtonOf("DE")->node()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Lit(), (std::vector<std::string>{"DE"}));

  // OK brings the narrator of the pick (the server has Polish), then stores the pick,
  // marks the change and restarts from the loader scene.
  ButtonOf("PL")->node()->GetComponent<engine::Button>()->Press();
  engine::Ref<GUI_Lang> chooser(lang);
  lang->buttonOK->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(world.HasLog("Przelaczam na jezyk: PL"));
  EXPECT_FALSE(Prefs::HasKey(Prefs::Lang)) << "stored before its narrator came";
  ASSERT_TRUE(RunUntilReal([] { return Prefs::HasKey(Prefs::Lang); }));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
  EXPECT_TRUE(Prefs::GetBool(Prefs::ChangingLanguage));
  world.RunFrames(1);
  EXPECT_FALSE(chooser) << "scene 0 was loaded again";
}

// Offline, the narrator of the new language cannot come: "No Internet", and nothing is
// stored, so this start and every later one stay in the language the child had.
TEST_F(GuiLangTest, AChangeThatCannotHaveItsNarratorKeepsTheLanguageTheChildHad) {
  Prefs::SetString(Prefs::Lang, "PL");
  Prefs::Save();
  StartServer();
  server.Stop();
  ASSERT_NO_FATAL_FAILURE(Open());
  ButtonOf("EN")->node()->GetComponent<engine::Button>()->Press();
  lang->buttonOK->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(RunUntilReal([&] { return ScreenShown("No Internet"); }));
  EXPECT_TRUE(world.HasLog("Nie udalo sie wczytac AssetBundle lektora!!!!"));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
  EXPECT_FALSE(Prefs::HasKey(Prefs::ChangingLanguage));
  world.RunFrames(2);
  EXPECT_NE(world.engine().FindObjectOfType<GUI_Lang>(), nullptr) << "no restart";
  EXPECT_FALSE(lang->switching());

  // Back online, the same OK goes through.
  std::string error;
  test::ContentServerProcess::Options options{folder.path / "root", folder.path / "uploads"};
  options.port = server.port();
  ASSERT_TRUE(server.Start(options, error)) << error;
  ButtonOf("PL")->node()->GetComponent<engine::Button>()->Press();
  lang->buttonOK->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(RunUntilReal([] { return Prefs::GetBool(Prefs::ChangingLanguage); }));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
}

TEST_F(GuiLangTest, WithALanguageStoredItIsLitAndOkWithoutAPickDoesNothing) {
  // The language is stored before Open(), so the chooser already finds it when it first appears.
  // This is what separates this test from the first start, where the close button, OK and title
  // are hidden.
  Prefs::SetString(Prefs::Lang, "FR");
  Prefs::Save();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(lang->buttonClose->activeSelf());
  EXPECT_TRUE(lang->buttonOK->activeSelf());
  EXPECT_TRUE(lang->tytul->node()->activeSelf());
  EXPECT_EQ(TitleName(), "TessaroTytulFR");
  EXPECT_EQ(Lit(), (std::vector<std::string>{"FR"}));

  lang->buttonOK->GetComponent<engine::Button>()->Press();
  world.RunFrames(1);
  EXPECT_FALSE(world.HasLog("Przelaczam na jezyk"));
  // HasKey also tells a flag that was never written from one stored as false, which GetBool could
  // not.
  EXPECT_FALSE(Prefs::HasKey(Prefs::ChangingLanguage));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "FR");
  EXPECT_NE(world.engine().FindObjectOfType<GUI_Lang>(), nullptr) << "still on the chooser";

  // A pick made on an earlier opening does not count on the next one.
  ButtonOf("PL")->node()->GetComponent<engine::Button>()->Press();
  // No frame runs between hiding, showing and the checks, so opening the screen must itself clear
  // the pick and repaint the buttons. PL was never confirmed with OK, so the stored FR is the one
  // lit again.
  guis->SetActiveGUI("Language", false, Transition::Cut, 1);
  guis->SetActiveGUI("Language", true, Transition::Cut, 1);
  EXPECT_TRUE(lang->selectedLn.empty());
  EXPECT_EQ(Lit(), (std::vector<std::string>{"FR"}));
}

}  // namespace
