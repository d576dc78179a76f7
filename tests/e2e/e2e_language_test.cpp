// A child's parent changes the game's language on the options screen, by touches: the
// new language's narrator comes from the content server, the interface speaks it, its
// progress starts fresh and is kept across starts, and the first language's progress
// comes back with it.
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/lang_shop_settings.h"
#include "content/language_controller.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "e2e/game_run.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/ui/text.h"
#include "screens/gui_options.h"
#include "screens/guis.h"

namespace {

using test::GameRun;

Tessaro* Game() { return Tessaro::instance(); }

// The stage menu at rest in `code`: the language is switched and the black cover gone.
bool AtMenuIn(const std::string& code) {
  Tessaro* t = Game();
  GUIs* g = GUIs::instance();
  return t && g && t->gdzieJestesmy == GdzieJestesmy::MenuKostki && !g->isActiveGUI("Black") &&
         Prefs::GetString(Prefs::Lang).value_or("") == code;
}

// How often the server sent the bundle itself (not its manifest).
int Downloads(GameRun& game, const std::string& bundle) {
  std::istringstream log(game.server().Output());
  const std::string get = "\"GET /Tessaro/" + bundle + " ";
  int n = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find(get) != std::string::npos && line.find("\" 200 ") != std::string::npos) ++n;
  return n;
}

bool Cached(GameRun& game, const std::string& bundle) {
  std::error_code ec;
  for (const auto& f : std::filesystem::recursive_directory_iterator(game.cacheDir(), ec))
    if (f.path().filename().string().find(bundle) != std::string::npos) return true;
  return false;
}

std::string TextOf(const LangShopSettings& ln, const std::string& key) {
  std::string text;
  for (const Tekst& t : ln.texts)
    if (t.key == key) text = t.text;
  return text;
}

// The solved marks of stage 1's words, "X" or "_" each.
std::string StageOneWords() {
  std::string marks;
  for (const auto& w : Game()->etapy.front()->panelEtap->words)
    if (w) marks += w->ulozone ? 'X' : '_';
  return marks;
}

class LanguageChange : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game.StartServer(error)) << error;
    ASSERT_TRUE(game.Start(error)) << error;
  }
  void TearDown() override {
    if (!HasFailure() || !game.running()) return;
    const auto lines = game.world().Messages();
    std::string tail;
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
      tail += lines[i] + "\n";
    ADD_FAILURE() << "the game's last lines:\n" << tail;
  }

  // Menu button, the options, the language button, the language's flag, OK; the game
  // starts again and comes to the stage menu in that language.
  void ChangeLanguageTo(const std::string& code) {
    ASSERT_TRUE(game.Tap("/Canvas/GUIs/Logo/ButtonMenu"));
    ASSERT_TRUE(game.Tap("/Canvas/GUIs/Menu/Options"));
    ASSERT_TRUE(game.Tap("/Canvas/GUIs/Options/Language"));
    ASSERT_TRUE(GUIs::instance()->isActiveGUI("Language"));
    ASSERT_TRUE(game.Tap("/Canvas/GUIs/Language/Languages/" + code + "/Button"));
    ASSERT_TRUE(game.Tap("/Canvas/GUIs/Language/OK", 1));
    ASSERT_TRUE(game.RunUntilReal([code] { return AtMenuIn(code); }, 120))
        << "the game did not come back in " << code;
  }

  // What the child sees is in `code`: every fixed label, the options' captions.
  void ExpectInterfaceIn(const std::string& code) {
    Tessaro* t = Game();
    ASSERT_TRUE(t->ln);
    EXPECT_EQ(t->ln->node()->name, LangShopSettings::kNodeNamePrefix + code);
    for (const ButtonText& b : t->ln->buttons) {
      if (!b.text) continue;
      EXPECT_EQ(b.text->text, b.localizedText) << b.text->node()->Path();
    }
    auto* options = game.Find("/Canvas/GUIs/Options")->GetComponent<GUI_Options>();
    ASSERT_TRUE(options && options->textRestartGame);
    EXPECT_EQ(options->textRestartGame->text, TextOf(*t->ln, "RestartGame"));
    EXPECT_EQ(options->stringMusicOn, TextOf(*t->ln, "MusicOn"));
    ASSERT_TRUE(options->imageFlag);
    EXPECT_EQ(options->imageFlag->sprite.get(), t->ln->flag.get())
        << "the flag of another language";
  }

  GameRun game;
};

TEST_F(LanguageChange, TheNewLanguageIsDownloadedShownKeptAndTheOldProgressComesBack) {
  // A first start in Polish, and one word spelled.
  ASSERT_TRUE(game.PlayUntil([] { return Game() && Game()->score > 0; }, 300, "PL"))
      << game.playLog();
  const std::string polish = StageOneWords();
  ASSERT_EQ(polish.substr(0, 1), "X");
  const int score = Game()->score;
  EXPECT_EQ(Downloads(game, "lektor-en"), 0);
  const std::string polishRestart =
      TextOf(*LanguageController::instance()->GetLangShopSettings("PL"), "RestartGame");

  // Changed to English from the board, as the points are counted.
  ASSERT_NO_FATAL_FAILURE(ChangeLanguageTo("EN"));
  EXPECT_EQ(Downloads(game, "lektor-en"), 1);
  EXPECT_TRUE(Cached(game, "lektor-en"));
  EXPECT_TRUE(Game()->lektorAssetBundle);
  ASSERT_NO_FATAL_FAILURE(ExpectInterfaceIn("EN"));
  EXPECT_NE(TextOf(*Game()->ln, "RestartGame"), polishRestart);
  EXPECT_EQ(StageOneWords(), std::string(polish.size(), '_')) << "English starts fresh";
  EXPECT_EQ(Game()->score, score) << "the score is shared by the languages";
  // The stages hold the English words.
  const std::string entry = Game()->ln->grupyWyrazow.front().words.front();
  EXPECT_EQ(LanguageController::ToUpper(Game()->etapy.front()->panelEtap->words.front()->wyraz),
            LanguageController::ToUpper(entry.substr(entry.find('|') + 1)));

  // Tomorrow the game starts in English, from the cache.
  std::string error;
  ASSERT_TRUE(game.Restart(error)) << error;
  ASSERT_TRUE(game.RunUntilReal([] { return AtMenuIn("EN"); }, 120));
  ASSERT_NO_FATAL_FAILURE(ExpectInterfaceIn("EN"));
  EXPECT_EQ(Downloads(game, "lektor-en"), 1) << "the narrator is downloaded again";
  EXPECT_TRUE(game.world().HasLog("lektor-en is cached : True"));
  EXPECT_EQ(StageOneWords(), std::string(polish.size(), '_'));

  // Back to Polish: its word is solved again.
  ASSERT_NO_FATAL_FAILURE(ChangeLanguageTo("PL"));
  ASSERT_NO_FATAL_FAILURE(ExpectInterfaceIn("PL"));
  EXPECT_EQ(StageOneWords(), polish);
  EXPECT_EQ(Game()->score, score);
}

}  // namespace
