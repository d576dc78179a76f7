// The interface screens of the real game scene (data/scenes/game.json): every label a
// language names exists, every button reaches an operation, the buttons lead where they
// say, and the menu, options, about and restart screens stay on the screen without
// overlapping on narrow and wide displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/lang_shop_settings.h"
#include "content/language_controller.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/type_info.h"
#include "platform/input/key_code.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "screens/game_scene_file.h"
#include "screens/gui_about.h"
#include "screens/gui_logo.h"
#include "screens/gui_options.h"
#include "screens/gui_parental_gate.h"
#include "screens/guis.h"
#include "screens/screen_box.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoLabel = "the scene has no text element there";

std::vector<std::string> LanguageCodes() {
  std::ifstream in(test::TestWorld::SourceDir() / "data/languages/index.json");
  const nlohmann::json index = nlohmann::json::parse(in);
  std::vector<std::string> codes;
  for (const auto& c : index["languages"]) codes.push_back(c.get<std::string>());
  return codes;
}

nlohmann::json LanguageFile(const std::string& code) {
  std::ifstream in(test::TestWorld::SourceDir() / "data/languages" / (code + ".json"));
  return nlohmann::json::parse(in);
}

// The game scene as the game starts it with no language chosen yet: the language nodes
// are made and their labels looked up, and start-up stops at the language chooser.
class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    ASSERT_NO_FATAL_FAILURE(test::LoadGameSceneFile(world, "game.json", 1024, 768));
    world.RunFrames(1);
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
  }
  void TearDown() override { engine::Screen::Reset(); }

  engine::Node* At(const std::string& path) const {
    engine::Scene* scene = guis->node()->scene();
    return scene ? scene->FindPath(path) : nullptr;
  }
  engine::Button* ButtonAt(const std::string& path) const {
    engine::Node* n = At(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
  }

  test::GeneratedResources resources_;
  test::TestWorld world;
  GUIs* guis = nullptr;
};

TEST_F(GameScreens, EveryLanguageFindsEachOfItsLabels) {
  const std::vector<std::string> codes = LanguageCodes();
  ASSERT_FALSE(codes.empty());
  for (const test::CapturedLog& log : world.logs())
    EXPECT_EQ(log.message.find(kNoLabel), std::string::npos) << log.message;
  LanguageController* lc = LanguageController::instance();
  ASSERT_NE(lc, nullptr);
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const nlohmann::json file = LanguageFile(code);
    LangShopSettings* s = lc->GetLangShopSettings(code);
    ASSERT_NE(s, nullptr);
    const nlohmann::json& labels = file["buttons"];
    ASSERT_EQ(s->buttons.size(), labels.size()) << "a label was left out";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const std::string path = labels[i]["text"].get<std::string>();
      SCOPED_TRACE(path);
      engine::Text* text = s->buttons[i].text.get();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->node()->Path(), path);
      EXPECT_EQ(text, At(path)->GetComponent<engine::Text>());
    }
  }
}

TEST_F(GameScreens, EveryButtonOfTheScreensReachesAnOperation) {
  // The screens whose buttons must all do something, and every other button of the
  // interface, whose bound calls must at least resolve.
  const std::vector<std::string> mine = {"Options", "Logo", "About", "Restart Popup", "Menu"};
  std::vector<std::string> problems;
  int checked = 0;
  std::function<void(engine::Node*, bool)> walk = [&](engine::Node* n, bool mustBind) {
    if (auto* b = n->GetComponent<engine::Button>()) {
      ++checked;
      const auto& calls = b->onClick.persistentCalls;
      if (mustBind && calls.empty()) problems.push_back(n->Path() + ": no operation bound");
      for (const engine::PersistentCall& c : calls) {
        engine::Node* target = c.target.get();
        if (!target) {
          problems.push_back(n->Path() + ": " + c.method + " has no target");
          continue;
        }
        const engine::TypeInfo* wanted =
            c.component.empty() ? nullptr : engine::TypeRegistry::Find(c.component);
        bool found = false;
        for (const auto& comp : target->components())
          found = found || ((!wanted || comp->Type().IsA(*wanted)) &&
                            comp->Type().FindMethod(c.method) != nullptr);
        if (!found) problems.push_back(n->Path() + ": " + target->Path() + " has no " + c.method);
      }
    }
    for (const auto& ch : n->children()) walk(ch.get(), mustBind);
  };
  for (const auto& screen : guis->node()->children()) {
    const bool must = std::find(mine.begin(), mine.end(), screen->name) != mine.end();
    walk(screen.get(), must);
  }
  EXPECT_GT(checked, 20);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// Pressing a button of the menu screens: which screens show afterwards and which not.
struct Press {
  const char* name;
  std::vector<std::string> before;  // shown first, in order
  const char* button;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
};

TEST_F(GameScreens, ButtonsLeadWhereTheySay) {
  const std::string g = "/Canvas/GUIs/";
  const std::vector<Press> cases = {
      {"LogoOpensTheMenu", {"Logo"}, "Logo/ButtonMenu", {"Menu", "Logo"}, {"Options"}},
      {"LogoOverOptionsSwapsThem", {"Logo", "Options"}, "Logo/ButtonMenu", {"Menu"}, {"Options"}},
      {"MenuOpensOptionsInItsPlace", {"Menu"}, "Menu/Options", {"Options"}, {"Menu"}},
      {"MenuCloses", {"Menu"}, "Menu/Close", {}, {"Menu"}},
      {"OptionsGoesBackToTheMenu", {"Options"}, "Options/Close", {"Menu"}, {"Options"}},
      {"OptionsOpensAbout", {"Options"}, "Options/About", {"About", "Options"}, {}},
      {"OptionsOpensTheLanguageChooser", {"Options"}, "Options/Language", {"Language"}, {}},
      {"OptionsAsksBeforeRestarting", {"Options"}, "Options/ButtonRestart", {"Restart Popup"}, {}},
      {"AboutCloses", {"Options", "About"}, "About/Close", {"Options"}, {"About"}},
      {"NoKeepsTheGame",
       {"Options", "Restart Popup"},
       "Restart Popup/No",
       {"Options"},
       {"Restart Popup"}},
  };
  for (const Press& c : cases) {
    SCOPED_TRACE(c.name);
    guis->TurnOffAll();
    for (const std::string& s : c.before) guis->SetActiveGUI(s, true);
    engine::Button* b = ButtonAt(g + c.button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsInteractable());
    b->Press();
    for (const std::string& s : c.shown) EXPECT_TRUE(guis->isActiveGUI(s)) << s;
    for (const std::string& s : c.hidden) EXPECT_FALSE(guis->isActiveGUI(s)) << s;
  }
  EXPECT_FALSE(world.HasLog("has no operation"));
  EXPECT_FALSE(world.HasLog("Nie znaleziono gui o nazwie"));
}

// A rectangle on the screen, in pixels.
using Box = test::ScreenBox;
using test::BoxOf;

// The active buttons below `n` (a button's own children are its face, not others).
void Buttons(engine::Node* n, std::vector<Box>& out) {
  if (!n->activeInHierarchy()) return;
  if (n->GetComponent<engine::Button>()) {
    out.push_back(BoxOf(n));
    return;
  }
  for (const auto& ch : n->children()) Buttons(ch.get(), out);
}

struct Display {
  const char* name;
  int width, height;
};

TEST_F(GameScreens, ButtonsStayOnTheScreenAndApartOnEveryShape) {
  const std::vector<Display> displays = {
      {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 1950, 900}};
  // Each screen with what lies over it or under it at the same time: the logo overlay
  // (menu button, both mute indicators shown) is always on.
  const std::vector<std::vector<std::string>> stacks = {
      {"Logo", "Options"}, {"Menu"}, {"About"}, {"Restart Popup"}};
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    engine::Screen::SetResolution(d.width, d.height);
    for (const auto& stack : stacks) {
      SCOPED_TRACE(stack.back());
      guis->TurnOffAll();
      for (const std::string& s : stack) guis->SetActiveGUI(s, true);
      // Both indicators, as while music and voice are muted.
      At("/Canvas/GUIs/Logo/ButtonMusic")->SetActive(true);
      At("/Canvas/GUIs/Logo/ButtonVO")->SetActive(true);
      // The menu during a stage shows its back button too.
      At("/Canvas/GUIs/Menu/BackToMenu")->SetActive(true);
      world.RunFrames(1);
      std::vector<Box> boxes;
      for (const std::string& s : stack) Buttons(guis->Get(s), boxes);
      ASSERT_FALSE(boxes.empty());
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_GE(a.x0, 0) << a.path;
        EXPECT_GE(a.y0, 0) << a.path;
        EXPECT_LE(a.x1, d.width) << a.path;
        EXPECT_LE(a.y1, d.height) << a.path;
        // A finger is about 40 px on a phone of this size; every target is bigger.
        EXPECT_GE(a.x1 - a.x0, 0.07f * d.height) << a.path;
        EXPECT_GE(a.y1 - a.y0, 0.07f * d.height) << a.path;
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(a.Overlaps(boxes[j])) << a.path << " and " << boxes[j].path;
      }
      // Under the logo's corner buttons the options screen shows no button of its own.
      if (stack.front() == "Logo") {
        std::vector<Box> card;
        for (const char* part : {"/Canvas/GUIs/Options/Karta"}) card.push_back(BoxOf(At(part)));
        for (const char* corner : {"/Canvas/GUIs/Logo/ButtonMenu", "/Canvas/GUIs/Logo/ButtonMusic",
                                   "/Canvas/GUIs/Logo/ButtonVO"})
          EXPECT_FALSE(card[0].Overlaps(BoxOf(At(corner)))) << corner;
      }
    }
  }
}

// Each switch of the options screen shows its state as a picture twice: on its own button
// and on the logo's indicator. A wrong or missing picture name in the scene leaves an
// empty image, so every case checks both images name the generated picture.
TEST_F(GameScreens, SoundSwitchesShowTheirPictureOnOptionsAndLogo) {
  struct Switch {
    const char* name;
    void (GUI_Options::*press)();
    engine::Ref<engine::Image> GUI_Options::*icon;
    engine::Ref<engine::Image> GUI_Logo::*indicator;
    const char* sprite;  // the picture under resources/icons
  };
  const std::vector<Switch> cases = {
      {"MusicOff", &GUI_Options::MusicOff, &GUI_Options::iconMusic, &GUI_Logo::imageMusic,
       "MusicOff"},
      {"MusicOn", &GUI_Options::MusicOn, &GUI_Options::iconMusic, &GUI_Logo::imageMusic, "MusicOn"},
      {"VoiceOverOff", &GUI_Options::VoiceOverOff, &GUI_Options::iconVO, &GUI_Logo::imageVO,
       "VOoff"},
      {"VoiceOverOn", &GUI_Options::VoiceOverOn, &GUI_Options::iconVO, &GUI_Logo::imageVO, "VOon"},
  };
  engine::Node* optionsNode = At("/Canvas/GUIs/Options");
  ASSERT_NE(optionsNode, nullptr);
  GUI_Options* options = optionsNode->GetComponent<GUI_Options>();
  ASSERT_NE(options, nullptr);
  GUI_Logo* logo = options->guiLogo.get();
  ASSERT_NE(logo, nullptr);
  for (const Switch& c : cases) {
    SCOPED_TRACE(c.name);
    (options->*c.press)();
    for (engine::Image* image : {(options->*c.icon).get(), (logo->*c.indicator).get()}) {
      ASSERT_NE(image, nullptr);
      // The picture sits on the button, not in place of the button's own face.
      EXPECT_EQ(image->node()->name, "Ikona");
      ASSERT_NE(image->sprite.get(), nullptr);
      EXPECT_EQ(fs::path(image->sprite->name).filename().string(), c.sprite);
    }
  }
}

}  // namespace

namespace {

// Every text of the interface that does not fit its rectangle: the lines laid out for the
// rectangle's size must fit inside it (nothing cut off, nothing spilling out).
void TextsThatSpill(engine::Node* n, std::vector<std::string>& out) {
  if (auto* text = n->GetComponent<engine::Text>(); text && !text->text.empty()) {
    const engine::Rect r = n->GetComponent<engine::RectTransform>()->rect();
    const engine::TextLayout& layout = text->Layout(engine::Vector2(r.width, r.height), 1);
    constexpr float kRound = 0.5f;  // canvas units
    if (layout.width > r.width + kRound || layout.height > r.height + kRound)
      out.push_back(n->Path() + " \"" + text->text + "\" needs " + std::to_string(layout.width) +
                    " x " + std::to_string(layout.height) + " in " + std::to_string(r.width) +
                    " x " + std::to_string(r.height));
  }
  for (const auto& ch : n->children()) TextsThatSpill(ch.get(), out);
}

}  // namespace

TEST_F(GameScreens, EveryTextFitsItsBoxInEveryLanguage) {
  LanguageController* lc = LanguageController::instance();
  ASSERT_NE(lc, nullptr);
  GUI_Options* options = At("/Canvas/GUIs/Options")->GetComponent<GUI_Options>();
  ASSERT_NE(options, nullptr);
  // The states a label can show besides the one the language writes.
  const std::vector<std::pair<const char*, std::function<void()>>> states = {
      {"sound and voice on",
       [options] {
         options->MusicOn();
         options->VoiceOverOn();
       }},
      {"sound and voice off",
       [options] {
         options->MusicOff();
         options->VoiceOverOff();
       }},
      // The gate with its keyboard sum and a typed digit.
      {"the gate up",
       [this] {
         guis->SetActiveGUI("ParentalGate", true);
         At("/Canvas/GUIs/ParentalGate")
             ->GetComponent<GUI_ParentalGate>()
             ->OnKey(engine::KeyCode::Alpha1);
       }},
  };
  for (const std::string& code : LanguageCodes()) {
    SCOPED_TRACE(code);
    // The language's texts are written before its voice is fetched (no server here).
    lc->StartCoroutine(lc->SwitchLanguageCor(code));
    world.RunFrames(2);
    for (const auto& [state, enter] : states) {
      SCOPED_TRACE(state);
      enter();
      std::vector<std::string> spills;
      for (const auto& screen : guis->node()->children()) TextsThatSpill(screen.get(), spills);
      EXPECT_TRUE(spills.empty()) << ::testing::PrintToString(spills);
    }
  }
}

// The about screen carries the whole device report, and every line of its text can be
// read: what does not fit its box is reached with the arrows, a few lines at a time.
TEST_F(GameScreens, TheAboutTextIsTheWholeDeviceReportAndScrollsToItsEnd) {
  LanguageController* lc = LanguageController::instance();
  lc->StartCoroutine(lc->SwitchLanguageCor("EN"));
  world.RunFrames(2);
  guis->SetActiveGUI("About", true);
  world.RunFrames(1);
  auto* about = At("/Canvas/GUIs/About")->GetComponent<GUI_About>();
  ASSERT_NE(about, nullptr);
  engine::Text* text = about->aboutText.get();
  const std::string whole = GUI_About::FromLine(text->text, 0);
  engine::Button* down = ButtonAt("/Canvas/GUIs/About/ScrollDown");
  engine::Button* up = ButtonAt("/Canvas/GUIs/About/ScrollUp");
  ASSERT_TRUE(down && up);
  EXPECT_FALSE(up->node()->activeSelf()) << "nothing above the first line";

  // What the box shows of its text: the laid-out lines that fit in it.
  auto visible = [text] {
    const engine::Rect r = text->node()->GetComponent<engine::RectTransform>()->rect();
    const engine::TextLayout& layout = text->Layout(engine::Vector2(r.width, r.height), 1);
    std::u32string plain;
    bool tag = false;
    for (char32_t c : engine::Utf8::Decode(text->text)) {
      if (c == U'<') tag = true;
      if (!tag) plain += c;
      if (c == U'>') tag = false;
    }
    float height = 0;
    std::size_t end = 0;
    for (const engine::TextLine& line : layout.lines) {
      height += line.height;
      if (height > r.height + 0.5f) break;
      end = static_cast<std::size_t>(line.firstCharacter + line.characterCount);
    }
    return engine::Utf8::Encode(plain.substr(0, std::min(end, plain.size())));
  };
  std::string seen;
  for (int presses = 0; presses < 100; ++presses) {
    seen += visible();
    if (!down->node()->activeInHierarchy()) break;
    down->Press();
  }
  EXPECT_FALSE(down->node()->activeSelf()) << "the end was never reached";
  for (const char* label : {"[graphic device name]", "[supported resolutions]", "[platform]",
                            "[input:multi touch enabled]", "All rights reserved."})
    EXPECT_NE(seen.find(label), std::string::npos) << label << " never showed";
  EXPECT_NE(whole.find("[graphic device name]"), std::string::npos) << "not the whole report";
  if (about->firstLine() > 0) {
    up->Press();
    EXPECT_TRUE(down->node()->activeSelf());
  }
}
