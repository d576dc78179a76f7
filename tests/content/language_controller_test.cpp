// The language switch on the real bundle manager and content server: words into the
// stages in the stage's letter case, the voice bundle and its letter check, the texts
// into the screens, and what happens when a language or its voice is missing.
#include "content/language_controller.h"

#include <gtest/gtest.h>

#include "content/lang_shop_settings.h"
#include "game/prefs.h"
#include "language_fixture.h"
#include "platform/assets/resources.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "screens/gui_about.h"
#include "screens/gui_menu.h"
#include "screens/gui_options.h"

// Stand-ins with the field names of the parental gate, the in-house advert and the share
// screen, which the switch reaches by name.
class TestGate : public GUIplansza {
  ENGINE_COMPONENT(TestGate)
 public:
  engine::Ref<engine::Text> txt1;
  engine::Ref<engine::Text> txt2;
};
// Registration makes the fields reachable by name. The names must stay those the switch asks for,
// or the texts would not arrive.
ENGINE_REGISTER(TestGate, GUIplansza) {
  ENGINE_FIELD(txt1);
  ENGINE_FIELD(txt2);
}
class TestMyAd : public GUIplansza {
  ENGINE_COMPONENT(TestMyAd)
 public:
  engine::Ref<engine::VideoPlayer> videoPlayer;
  // A node and not an image: the switch has to find the Image component on it to set the still
  // picture.
  engine::Ref<engine::Node> stillAd;
};
ENGINE_REGISTER(TestMyAd, GUIplansza) {
  ENGINE_FIELD(videoPlayer);
  ENGINE_FIELD(stillAd);
}
class TestShare : public GUIplansza {
  ENGINE_COMPONENT(TestShare)
 public:
  // Plain strings, unlike the text components of the gate, because the shared message is not drawn
  // on a screen here.
  std::string textToShare;
  std::string subject;
};
ENGINE_REGISTER(TestShare, GUIplansza) {
  ENGINE_FIELD(textToShare);
  ENGINE_FIELD(subject);
}

namespace {

using langtest::LanguageWorld;
using langtest::ServerContent;

// Fixture with a game of two stages and, by default, Polish as the only language. Tests build the
// game, run a switch to its end and then look at the slots, the logs and the preferences.
class LanguageControllerTest : public LanguageWorld {
 protected:
  // Two stages: capitals, then small letters.
  void Build(const std::vector<std::vector<std::string>>& groups, int slots = 3) {
    // One inner list per stage, in order, each entry written as "key|word". The list of a stage
    // may be shorter than its slots, which then count as empty entries.
    languages = {MakeLanguage("PL", groups)};
    BuildGame({{true, slots}, {false, slots}}, &languages);
  }
  // True means that the routine came to its end, not that the language changed: a switch to an
  // unknown language also returns true. Tests check the outcome separately.
  bool Switch(const std::string& lang) { return RunRoutine(lc->SwitchLanguageCor(lang)); }
  std::vector<LangShopSettings*> languages;
};

TEST_F(LanguageControllerTest, WordsTakeTheStagesLetterCaseWhateverTheirCaseInTheData) {
  ServerContent content;
  StartServer(content);
  struct Case {
    const char* name;
    const char* entry;
    const char* capitals;
    const char* small;
  };
  // For "cat|kOt" stage 1 must show KOT and stage 2 kot, while the key stays cat. The row with ż
  // needs case rules beyond ASCII, and the last one keeps its space in both the key and the word.
  const Case cases[] = {{"mixed", "cat|kOt", "KOT", "kot"},
                        {"small in the data", "dog|pies", "PIES", "pies"},
                        {"capitals in the data", "cow|KROWA", "KROWA", "krowa"},
                        {"national letters", "bee|żUk", "ŻUK", "żuk"},
                        {"key with a space", "hot dog|Hot Dog", "HOT DOG", "hot dog"}};
  std::vector<std::string> group;
  for (const Case& c : cases) group.push_back(c.entry);
  // Both stages get the same entries and exactly as many slots, so row j of the table is found in
  // slot j of each.
  Build({group, group}, static_cast<int>(group.size()));
  ASSERT_TRUE(Switch("PL"));
  for (std::size_t j = 0; j < std::size(cases); ++j) {
    SCOPED_TRACE(cases[j].name);
    // The key is whatever stands before the bar, unchanged in case: "hot dog|Hot Dog" gives "hot
    // dog".
    const std::string key =
        std::string(cases[j].entry).substr(0, std::string(cases[j].entry).find('|'));
    // Stages are counted from 1 and slots from 0.
    EXPECT_EQ(Slot(1, static_cast<int>(j))->wyraz, cases[j].capitals);
    EXPECT_EQ(Slot(2, static_cast<int>(j))->wyraz, cases[j].small);
    EXPECT_EQ(Slot(1, static_cast<int>(j))->wyrazKey, key);
    EXPECT_EQ(Slot(2, static_cast<int>(j))->wyrazKey, key);
  }
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
}

TEST_F(LanguageControllerTest, AMissingLetterSoundIsReportedAndSpacesAreNotChecked) {
  ServerContent content;
  // Leaving out the one capital has to be noticed in both stages, since the small ż is reported as
  // well.
  content.lettersLeftOut = {"Ż"};
  StartServer(content);
  Build({{"bee|ŻUK", "hot dog|HOT DOG"}, {"bee|żuk", "cat|kot"}}, 2);
  ASSERT_TRUE(Switch("PL"));
  EXPECT_EQ(ErrorCount("Nie ma dzwieku do litery: 'Ż' w wyrazie: ŻUK w etapie: 1"), 1);
  EXPECT_EQ(ErrorCount("Nie ma dzwieku do litery: 'ż' w wyrazie: żuk w etapie: 2"), 1);
  EXPECT_FALSE(world.HasLog("litery: ' '"));
  // Exactly two in all, so each other letter of the four words did find its sound.
  EXPECT_EQ(world.CountLogs("Nie ma dzwieku do litery"), 2);
  // The check only reports: the words are there.
  EXPECT_EQ(Slot(1, 0)->wyraz, "ŻUK");
  EXPECT_EQ(Slot(2, 1)->wyraz, "kot");
}

TEST_F(LanguageControllerTest, BadWordEntriesLeaveTheirSlots) {
  StartServer();
  // After the good entry come an empty one, one without a bar, one without a key and one without a
  // word. Stage 2 has a single entry for its five slots.
  Build({{"cat|KOT", "", "dog", "|PIES", "cow|"}, {"cat|kot"}}, 5);
  // An old word is put in first, so that a slot left alone can be told from one that was emptied.
  Slot(1, 1)->wyraz = "stare";
  ASSERT_TRUE(Switch("PL"));
  EXPECT_EQ(Slot(1, 0)->wyraz, "KOT");
  EXPECT_EQ(Slot(1, 1)->wyraz, "stare");
  EXPECT_EQ(ErrorCount("pusty wyraz!"), 1 + 4);  // the empty entry, and stage 2's missing ones
  // The three malformed entries: "dog", "|PIES" and "cow|".
  EXPECT_EQ(ErrorCount("blad w wyrazie!"), 3);
  EXPECT_TRUE(Slot(1, 2)->wyraz.empty());
}

TEST_F(LanguageControllerTest, TheSecondPartFollowsTheVoiceBundleInOrder) {
  StartServer();
  Build({{"cat|KOT"}, {"dog|pies"}}, 1);
  ASSERT_TRUE(Switch("PL"));
  const std::vector<std::string> expected = {
      "Przelaczam na jezyk: PL",
      "myServer=" + Base(),
      "abName=lektor-pl",
      "AssetBundleManager.instance=AssetBundleManager (AssetBundleManager)",
      "Asset Bundle lektora wczytany",
      ":::AĄBCDEFGHIJKLŁMNOÓPRSŚTUWYZŹŻ"};
  std::size_t from = 0;
  const auto messages = world.Messages();
  for (const auto& line : expected) {
    // The search starts just after the previous match, so each line must come later than the one
    // before it. Other messages may stand in between.
    auto it = std::find(messages.begin() + static_cast<std::ptrdiff_t>(from), messages.end(), line);
    ASSERT_NE(it, messages.end()) << "missing or out of order: " << line;
    from = static_cast<std::size_t>(it - messages.begin()) + 1;
  }
  EXPECT_EQ(tessaro->capitalLetters, "AĄBCDEFGHIJKLŁMNOÓPRSŚTUWYZŹŻ");
  EXPECT_EQ(tessaro->smallLetters, "aąbcdefghijklłmnoóprsśtuwyzźż");
  ASSERT_NE(tessaro->lektorAssetBundle, nullptr);
  EXPECT_TRUE(tessaro->lektorAssetBundle->Contains("cat"));
  EXPECT_EQ(tessaro->ln.get(), languages[0]);
  // National characters: the broken entry is reported and left out.
  EXPECT_EQ(lc->unicode, (std::map<std::string, std::string>{{"Ą", "u+0104"}, {"Ł", "u+0141"}}));
  EXPECT_EQ(ErrorCount("Blad w znakach narodowych"), 1);
  // The table's "u+0141" comes back as a backslash followed by u0141. A character that is not in
  // the table, such as x below, is returned as it is.
  EXPECT_EQ(lc->ToUnicode("Ł"), "\\u0141");
  EXPECT_EQ(lc->ToUnicode("x"), "x");
  // Running the routine directly sends no event; that belongs to SwitchLanguage, as a later test
  // shows.
  EXPECT_EQ(world.CountEvents("SwitchLanguage"), 0);
}

TEST_F(LanguageControllerTest, SwitchingToTheStoredLanguageKeepsItsVoiceBundle) {
  StartServer();
  Build({{"cat|KOT"}, {"dog|pies"}}, 1);
  ASSERT_TRUE(Switch("PL"));
  ASSERT_EQ(Prefs::GetString(Prefs::Lang), "PL");
  // The first switch did download the voice, so its lines must go before the checks that the
  // second one neither unloads nor downloads it.
  world.ClearLogs();
  ASSERT_TRUE(Switch("PL"));
  EXPECT_FALSE(world.HasLog("UnloadAssetBundle"));
  EXPECT_TRUE(world.HasLog("Bundle lektor-pl Already Loaded"));
  EXPECT_FALSE(world.HasLog("Downloading bundle lektor-pl"));
  EXPECT_EQ(world.CountLogs(":::"), 1);  // the second part ran without a download
  EXPECT_TRUE(AssetBundleManager::instance()->GetBundleActivity()["lektor-pl"]);
}

TEST_F(LanguageControllerTest, AFailingVoiceBundleShowsNoInternetAndLeavesTheSwitchWaiting) {
  StartServer();  // serves lektor-pl only
  languages = {MakeLanguage("PL", {{"cat|KOT"}}), MakeLanguage("EN", {{"cat|CAT"}})};
  BuildGame({{true, 1}}, &languages);
  ASSERT_TRUE(Switch("PL"));
  world.ClearLogs();

  // The routine is still waiting when the checks are made, so the flag is shared with it. Switch
  // cannot be used here, as it runs a routine to its end.
  auto done = std::make_shared<bool>(false);
  StartRoutine(lc->SwitchLanguageCor("EN"), done);
  ASSERT_TRUE(
      RunUntilReal([&] { return world.HasLog("Nie udalo sie wczytac AssetBundle lektora!!!!"); }));
  // A further second gives a wrongly continuing switch the time to finish and set the flag.
  world.RunFor(1);
  EXPECT_FALSE(*done) << "the switch waits for the voice bundle";
  EXPECT_TRUE(ScreenShown("No Internet"));
  EXPECT_TRUE(world.HasLog("UnloadAssetBundle: lektor-pl"));  // the old language's voice went
  EXPECT_FALSE(AssetBundleManager::instance()->GetBundleActivity()["lektor-pl"]);
  EXPECT_EQ(tessaro->lektorAssetBundle, nullptr) << "no reading from the unloaded voice";
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
  // Words are written only after the voice has come, so a failed download cannot leave English
  // words with a Polish setting.
  EXPECT_EQ(Slot(1, 0)->wyraz, "KOT") << "the words stay those of the last switch";

  // Asked again without a restart: the manager refuses, the switch ends on the notice.
  guis->SetActiveGUI("No Internet", false, Transition::Cut, 1);
  // The notice was hidden just before, so finding it again proves that this attempt raised it.
  // Unlike the first one, the routine now ends.
  ASSERT_TRUE(Switch("EN"));
  EXPECT_TRUE(ScreenShown("No Internet"));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL");
}

TEST_F(LanguageControllerTest, ALanguageWithoutSettingsEndsTheSwitchOnTheChooser) {
  // No server is started: the missing settings must end the switch before it asks for a voice
  // bundle, which the check for "abName=" confirms.
  Build({{"cat|KOT"}}, 1);
  ASSERT_TRUE(Switch("XX"));
  EXPECT_EQ(ErrorCount("Nie znaleziono jezyka: XX"), 1);
  EXPECT_EQ(ErrorCount("Nie udalo sie znalezc obiektu z ustawieniami: Lang Shop Settings XX"), 1);
  EXPECT_TRUE(lc->switchFailed);
  EXPECT_TRUE(ScreenShown("Language"));
  EXPECT_FALSE(Prefs::HasKey(Prefs::Lang));
  EXPECT_FALSE(world.HasLog("abName="));

  // The switch offered to controls reports itself first.
  lc->SwitchLanguage("XX");
  ASSERT_EQ(world.CountEvents("SwitchLanguage"), 1);
  const engine::AnalyticsEvent* e = world.LastEvent("SwitchLanguage");
  ASSERT_EQ(e->parameters.size(), 1u);
  EXPECT_EQ(e->parameters[0].first, "lang");
  EXPECT_EQ(std::get<std::string>(e->parameters[0].second), "XX");
  // One line for each of the two attempts. No frame has run since the second call, so the lookup
  // fails within the call itself.
  EXPECT_EQ(ErrorCount("Nie znaleziono jezyka: XX"), 2);
}

TEST_F(LanguageControllerTest, TextsFontsAndPicturesGoIntoTheScreens) {
  StartServer();
  Build({{"cat|KOT"}}, 1);
  LangShopSettings* pl = languages[0];
  pl->font = engine::Resources::Load<engine::Font>("fonts/DejaVuSans");
  pl->flag = engine::Resources::Load<engine::Sprite>("flags/PL");
  // Polish comes second on purpose: a switch that simply took the first title would show the
  // English one.
  for (const char* code : {"EN", "PL"})
    lc->titles.emplace_back(
        engine::Resources::Load<engine::Sprite>(std::string("TessaroTytul") + code));

  auto text = [](const char* name) {
    engine::Node* n = engine::Node::Create(name);
    return n->AddComponent<engine::Text>();
  };
  auto image = [](const char* name) {
    engine::Node* n = engine::Node::Create(name);
    return n->AddComponent<engine::Image>();
  };
  // The screens' own life cycle stays out: their nodes are inactive.
  auto screen = [](const char* name) {
    engine::Node* n = engine::Node::Create(name);
    // The node is switched off before the component is added. In the other order the component
    // would begin its life on an active node.
    n->SetActive(false);
    return n;
  };
  auto* menu = screen("Menu")->AddComponent<GUI_Menu>();
  menu->imageTytul = image("MenuTytul");
  auto* about = screen("About")->AddComponent<GUI_About>();
  about->imageTytul = image("AboutTytul");
  about->aboutText = text("AboutText");
  auto* options = screen("Options")->AddComponent<GUI_Options>();
  options->textRestartGame = text("Restart");
  options->textRestartPopup = text("Popup");
  options->textAbout = text("Authors");
  options->imageFlag = image("Flag");
  auto* gate = screen("ParentalGate")->AddComponent<TestGate>();
  gate->txt1 = text("Txt1");
  gate->txt2 = text("Txt2");
  auto* ad = screen("MyAd")->AddComponent<TestMyAd>();
  ad->videoPlayer = engine::Node::Create("Video")->AddComponent<engine::VideoPlayer>();
  ad->stillAd = image("Still")->node();
  auto* share = screen("Share")->AddComponent<TestShare>();
  lc->guiMenu = menu;
  lc->guiAbout = about;
  lc->guiOptions = options;
  lc->guiParentalGate = gate;
  lc->guiMyAd = ad;
  lc->guiShare = share;
  ButtonText label;
  label.text = text("Label");
  label.localizedText = "Ustawienia";
  label.fontSize = 34;
  // The settings get a copy of the label, so it must be filled in first. Both copies point to the
  // same text component, which is why the checks below can read the result through `label`.
  pl->buttons = {label};

  ASSERT_TRUE(Switch("PL"));
  EXPECT_FALSE(world.HasLog("tytulLogo = NULL"));
  ASSERT_TRUE(lc->titles.at(1)) << "no title picture among the resources";
  EXPECT_EQ(lc->titles.at(1)->name, "TessaroTytulPL");
  // The sprites are asserted before their names are read, so a missing picture ends the test and
  // does not dereference null.
  ASSERT_TRUE(menu->imageTytul->sprite);
  ASSERT_TRUE(about->imageTytul->sprite);
  ASSERT_TRUE(ad->stillAd->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(menu->imageTytul->sprite->name, "TessaroTytulPL");
  EXPECT_EQ(about->imageTytul->sprite->name, "TessaroTytulPL");
  EXPECT_EQ(label.text->text, "Ustawienia");
  EXPECT_EQ(label.text->fontSize, 34);
  EXPECT_EQ(label.text->font.get(), pl->font.get());
  EXPECT_EQ(options->stringMusicOn, "Muzyka: tak");
  EXPECT_EQ(options->stringMusicOff, "Muzyka: nie");
  EXPECT_EQ(options->stringVOon, "Lektor: tak");
  EXPECT_EQ(options->stringVOoff, "Lektor: nie");
  EXPECT_EQ(options->textRestartGame->text, "Od nowa");
  EXPECT_EQ(options->textRestartGame->font.get(), pl->font.get());
  EXPECT_EQ(options->textRestartPopup->text, "Na pewno?");
  EXPECT_EQ(options->textAbout->text, "Zespół");
  // The flag is compared by identity: the screen must use the very sprite of the settings.
  EXPECT_EQ(options->imageFlag->sprite.get(), pl->flag.get());
  EXPECT_EQ(about->aboutText->text, "O grze. Zespół. Dzięki! Zespół");
  // The {score} mark must survive the switch, which does not fill it in.
  EXPECT_EQ(share->textToShare, "Mam {score} punktów");
  EXPECT_EQ(share->subject, "Tessaro");
  EXPECT_EQ(ad->videoPlayer->url, "video/Vobo-PL.mp4");
  EXPECT_EQ(ad->stillAd->GetComponent<engine::Image>()->sprite->name, "Vobo-still-PL");
  EXPECT_EQ(gate->txt1->text, "Dla rodziców");
  // A real line break is expected in the text on the screen, not the two characters of an escape.
  EXPECT_EQ(gate->txt2->text, "Przytrzymaj\nwszystkie trzy Łapki");
  EXPECT_EQ(gate->txt2->font.get(), pl->font.get());
}

TEST(LanguageControllerText, EscapesAndLetterCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"a\\nb", "a\nb"}, Case{"\\u0141apa", "Łapa"}, Case{"\\\\n", "\\n"},
                        Case{"\\x", "\\x"}, Case{"koniec\\", "koniec\\"}, Case{"\\u12", "\\u12"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(LanguageController::Unescape(c.in), c.out);
  }
  // ß has no single-letter capital in common use and stays as it is. ÿ is U+00FF but its capital
  // is U+0178, so the fixed distance of 0x20 that works for é does not work there.
  EXPECT_EQ(LanguageController::ToUpper("zażółć gęślą jaźń ßé ÿ"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ ßÉ Ÿ");
  EXPECT_EQ(LanguageController::ToLower("ZAŻÓŁĆ GĘŚLĄ JAŹŃ ÑÇ"), "zażółć gęślą jaźń ñç");
}

}  // namespace
