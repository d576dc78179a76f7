/*
 * Checks how one language's settings take over entries they lack from the next language, how they
 * travel through a scene file, and how their packed strings are split. The copy depends on sibling
 * order: NextChild() picks the following node under the same parent, and
 * CopyNewEntriesFromNextLang() appends what that node has and this one does not. Texts are matched
 * by key and labels by the text element they point to. The last part feeds the two splitting
 * functions from tables, because word entries and national letters follow different rules.
 */
#include "content/lang_shop_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_info.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using engine::Node;

namespace {

// Three languages under one parent, PL, EN and DE in this order, and two labels.
struct LangShopSettingsTest : ::testing::Test {
  test::TestWorld world;
  Node* parent = nullptr;
  LangShopSettings* pl = nullptr;
  LangShopSettings* en = nullptr;
  LangShopSettings* de = nullptr;
  engine::Text* aboutLabel = nullptr;
  engine::Text* moreLabel = nullptr;

  void SetUp() override {
    engine::RegisterType<LangShopSettings>();
    world.NewScene();
    parent = Node::Create("Languages");
    // The order of creation under `parent` sets the sibling order, so PL copies from EN, EN from
    // DE, and DE has nobody to copy from.
    pl = Node::Create("Lang Shop Settings PL", parent)->AddComponent<LangShopSettings>();
    en = Node::Create("Lang Shop Settings EN", parent)->AddComponent<LangShopSettings>();
    de = Node::Create("Lang Shop Settings DE", parent)->AddComponent<LangShopSettings>();
    aboutLabel = Node::Create("About")->AddComponent<engine::Text>();
    moreLabel = Node::Create("More")->AddComponent<engine::Text>();
  }

  // The size is fixed at 30 so that a copied label can be checked for carrying its size as well as
  // its words.
  static ButtonText Label(engine::Text* t, const std::string& text) {
    ButtonText b;
    b.text = t;
    b.localizedText = text;
    b.fontSize = 30;
    return b;
  }
};

TEST_F(LangShopSettingsTest, NextChildIsTheFollowingSiblingAndNothingAfterTheLast) {
  EXPECT_EQ(pl->NextChild(), en->node());
  EXPECT_EQ(en->NextChild(), de->node());
  EXPECT_EQ(de->NextChild(), nullptr);
  auto* lone = Node::Create("Lang Shop Settings XX")->AddComponent<LangShopSettings>();
  EXPECT_EQ(lone->NextChild(), nullptr);  // a root node has no parent
}

TEST_F(LangShopSettingsTest, CopiesTheNeighboursMissingTextsInItsOrderAndKeepsItsOwn) {
  pl->texts = {Tekst("MusicOn", "Muzyka: włączona"), Tekst("VOon", "Lektor: włączony")};
  // MusicOn is already in PL and is skipped, RestartGame and musicon are appended, and the second
  // RestartGame meets the one just added. Two entries plus two make four, with two log lines.
  en->texts = {Tekst("MusicOn", "Music: on"), Tekst("RestartGame", "Start again"),
               Tekst("musicon", "lower case is another key"), Tekst("RestartGame", "again")};
  pl->CopyNewEntriesFromNextLang();

  ASSERT_EQ(pl->texts.size(), 4u);
  EXPECT_EQ(pl->texts[0].text, "Muzyka: włączona");  // own entries never change
  EXPECT_EQ(pl->texts[1].key, "VOon");
  EXPECT_EQ(pl->texts[2].key, "RestartGame");
  EXPECT_EQ(pl->texts[2].text, "Start again");  // the second RestartGame finds the first
  EXPECT_EQ(pl->texts[3].key, "musicon");
  EXPECT_EQ(world.CountLogs("Do texts dodaje element: "), 2);
  EXPECT_TRUE(world.HasLog("Do texts dodaje element: RestartGame"));
  EXPECT_TRUE(world.HasLog("Lang Shop Settings EN"));  // the neighbour is written to the log
  EXPECT_EQ(en->texts.size(), 4u);                     // and left as it was
}

TEST_F(LangShopSettingsTest, CopiesLabelsByTheirTextElementNotByTheirWords) {
  // The words differ, "O grze" against "About", but both labels point to `aboutLabel`, so EN's
  // version counts as present and only `moreLabel` is new.
  pl->buttons = {Label(aboutLabel, "O grze")};
  en->buttons = {Label(aboutLabel, "About"), Label(moreLabel, "More games")};
  pl->CopyNewEntriesFromNextLang();
  ASSERT_EQ(pl->buttons.size(), 2u);
  EXPECT_EQ(pl->buttons[0].localizedText, "O grze");
  EXPECT_EQ(pl->buttons[1].text.get(), moreLabel);  // the copy points at the same element
  EXPECT_EQ(pl->buttons[1].localizedText, "More games");
  EXPECT_EQ(pl->buttons[1].fontSize, 30);
  EXPECT_EQ(world.CountLogs("Do buttons dodaje element: "), 1);
}

TEST_F(LangShopSettingsTest, RunningItTwiceAddsNothingTheSecondTime) {
  en->texts = {Tekst("MusicOn", "Music: on")};
  en->buttons = {Label(moreLabel, "More games")};
  pl->CopyNewEntriesFromNextLang();
  // The first copy logs what it adds; without clearing, those lines would fail the check that the
  // second run adds nothing.
  world.ClearLogs();
  pl->CopyNewEntriesFromNextLang();
  EXPECT_EQ(pl->texts.size(), 1u);
  EXPECT_EQ(pl->buttons.size(), 1u);
  EXPECT_FALSE(world.HasLog("dodaje element"));
}

TEST_F(LangShopSettingsTest, TheLastLanguageHasNoNeighbourToCopyFrom) {
  de->texts = {Tekst("MusicOn", "Musik: an")};
  de->CopyNewEntriesFromNextLang();
  EXPECT_EQ(de->texts.size(), 1u);
  // The missing neighbour is reported in the log, and the language's own entries stay as they
  // were.
  EXPECT_TRUE(world.HasLog("no language follows"));
}

TEST_F(LangShopSettingsTest, ASceneFileCarriesTheSettingsWithTheirRecords) {
  const std::string path = (world.dataDir() / "lang.json").string();
  // One record of each kind is written by hand. The label names its element by the scene path
  // "/About", which has to be turned into a reference on loading.
  std::ofstream(path) << R"({"name": "game", "nodes": [
    {"name": "About", "components": [{"type": "Text"}]},
    {"name": "Lang Shop Settings PL", "components": [{"type": "LangShopSettings", "fields": {
      "texts": [{"key": "MusicOn", "text": "Muzyka: włączona"}],
      "buttons": [{"text": "/About", "localizedText": "O grze", "fontSize": 34}],
      "achievementPoints": [{"key": "100", "text": "CgkI"}],
      "local": ["Ą|u+0104"],
      "grupyWyrazow": [{"groupNr": 1, "words": ["cat|KOT", "dog|PIES"]}]}}]}]})";
  // SetUp registers only LangShopSettings. The file also names a Text component, and its type has
  // to be known before the scene is built from it.
  engine::RegisterType<engine::Text>();
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
  engine::Scene* scene = world.engine().activeScene();
  auto* s = scene->FindPath("/Lang Shop Settings PL")->GetComponent<LangShopSettings>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->buttons.size(), 1u);
  // The stored path must lead to the same component that a lookup in the loaded scene finds.
  EXPECT_EQ(s->buttons[0].text.get(), scene->FindPath("/About")->GetComponent<engine::Text>());
  EXPECT_EQ(s->grupyWyrazow[0].words[1], "dog|PIES");
  EXPECT_EQ(s->achievementPoints[0].text, "CgkI");

  // Written back, the records keep their form and the label its path.
  const nlohmann::json dumped = engine::SceneFile::Dump(*scene);
  // Index 1 is the settings node: the dump keeps the root nodes in the file's order, with About at
  // 0.
  const auto& fields = dumped["nodes"][1]["components"][0]["fields"];
  EXPECT_EQ(fields["buttons"][0]["text"], "/About");
  EXPECT_EQ(fields["texts"][0]["text"], "Muzyka: włączona");
  EXPECT_EQ(fields["grupyWyrazow"][0]["groupNr"], 1);
}

}  // namespace

namespace {

// `first` and `second` are compared only when `splits` is true, so the failing cases leave them
// empty.
struct EntryCase {
  std::string entry;
  bool splits;
  std::string first, second;
};

// Makes a failing case show its entry in quotes, so that the empty string is visible too.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << '"' << c.entry << '"'; }

class WordEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(WordEntries, SplitIntoKeyAndWordOrAreBroken) {
  const EntryCase& c = GetParam();
  std::string key = "unchanged", word = "unchanged";
  EXPECT_EQ(LangShopSettings::SplitWordEntry(c.entry, key, word), c.splits);
  if (c.splits) {
    EXPECT_EQ(key, c.first);
    EXPECT_EQ(word, c.second);
  }
}

// The first separator ends the key and the next one ends the word: "cat|KOT|extra" gives "cat" and
// "KOT", and the rest is ignored. An empty part on either side, as in "|KOT" or "cat|", makes the
// entry broken, while spaces and non-ASCII letters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordEntries,
    ::testing::Values(EntryCase{"cat|KOT", true, "cat", "KOT"},
                      EntryCase{"polar bear|MIŚ POLARNY", true, "polar bear", "MIŚ POLARNY"},
                      EntryCase{"cat|KOT|extra", true, "cat", "KOT"},
                      EntryCase{"KOT", false, "", ""}, EntryCase{"|KOT", false, "", ""},
                      EntryCase{"cat|", false, "", ""}, EntryCase{"", false, "", ""}));

class NationalEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NationalEntries, SplitIntoExactlyTwoParts) {
  const EntryCase& c = GetParam();
  std::string x, y;
  EXPECT_EQ(LangShopSettings::SplitNationalEntry(c.entry, x, y), c.splits);
  if (c.splits) {
    EXPECT_EQ(x, c.first);
    EXPECT_EQ(y, c.second);
  }
}

// Stricter than for words: a third part makes the whole entry fail instead of being ignored.
// "Ą|u+0104" splits into the letter and its code, while "Ą|u+0104|x" is refused.
INSTANTIATE_TEST_SUITE_P(Cases, NationalEntries,
                         ::testing::Values(EntryCase{"Ą|u+0104", true, "Ą", "u+0104"},
                                           EntryCase{"Ą", false, "", ""},
                                           EntryCase{"Ą|u+0104|x", false, "", ""}));

}  // namespace
