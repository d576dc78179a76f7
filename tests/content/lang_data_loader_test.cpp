/*
 * Runs the language loader over JSON files, both the game's real ones and small ones written to a
 * temporary data folder, and checks the settings components it fills. Most cases start from
 * SmallLanguage(), change one thing, write the file and load it into a fresh LangShopSettings
 * node. The parameterised suite then looks for one log line that names the problem and its place,
 * and confirms that the rest was loaded. A damaged entry leaves the load successful, while text
 * that cannot be parsed makes it fail and changes nothing.
 */
#include "content/lang_data_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A small but complete language: two stages' words, the whole text table, one national
// letter.
json SmallLanguage() {
  // Built from the loader's own list of required keys, so the sample stays complete when that list
  // changes. Each key appears once, which the cases that count entries rely on.
  json texts = json::array();
  for (const std::string& key : LangDataLoader::RequiredTextKeys())
    texts.push_back({{"key", key}, {"text", "text of " + key}});
  return {{"code", "PL"},
          {"flag", "flags/PL"},
          {"font", "fonts/DejaVuSans-Bold"},
          {"texts", texts},
          {"buttons", json::array()},
          {"local", {"Ą|u+0104", "ą|u+0105"}},
          {"grupyWyrazow",
           {{{"groupNr", 1}, {"words", {"cat|KOT", "dog|PIES"}}},
            {{"groupNr", 2}, {"words", {"fish|RYBA"}}}}}};
}

// `world` has to be declared before `dir`: members are initialised in declaration order, and the
// path comes from the world's data folder.
struct LangDataLoaderTest : ::testing::Test {
  test::TestWorld world;
  fs::path dir = world.dataDir() / "languages";

  void SetUp() override {
    engine::RegisterType<LangShopSettings>();
    world.NewScene();
    fs::create_directories(dir);
  }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = dir / name;
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the path is returned to be loaded.
    std::ofstream(file) << text;
    return file;
  }

  LangShopSettings* NewSettings(const std::string& code = "PL") {
    engine::Node* n = engine::Node::Create(LangShopSettings::kNodeNamePrefix + code);
    return n->AddComponent<LangShopSettings>();
  }

  // Counts errors only; warnings do not fail the test that asks for none.
  int Errors() const {
    int n = 0;
    for (const auto& l : world.logs()) n += l.type == engine::LogType::Error;
    return n;
  }
};

TEST_F(LangDataLoaderTest, EveryLanguageOfTheGameLoadsWithoutAnError) {
  const fs::path real = test::TestWorld::SourceDir() / "data/languages";
  std::vector<LangShopSettings*> all = LangDataLoader::LoadAll(real, nullptr);
  // An ASSERT, because the loop below indexes `codes` by position and would run past its five
  // entries if more languages came back.
  ASSERT_EQ(all.size(), 5u);
  const char* codes[] = {"PL", "EN", "DE", "FR", "ES"};
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(all[i]->node()->name, std::string("Lang Shop Settings ") + codes[i]);
    EXPECT_EQ(all[i]->grupyWyrazow.size(), 12u);
    for (const auto& g : all[i]->grupyWyrazow) EXPECT_GE(g.words.size(), 6u);
    for (const std::string& key : LangDataLoader::RequiredTextKeys()) {
      bool found = false;
      // A key with an empty text counts as missing, so an untranslated entry in the real data
      // fails here with its key and language code named.
      for (const Tekst& t : all[i]->texts) found = found || (t.key == key && !t.text.empty());
      EXPECT_TRUE(found) << key;
    }
  }
  EXPECT_EQ(Errors(), 0) << testing::PrintToString(world.Messages());
  // Siblings in the index's order: the authoring copy goes by that order.
  EXPECT_EQ(all[1]->node()->GetSiblingIndex(), all[0]->node()->GetSiblingIndex() + 1);
}

// Each case spoils one thing of a good file; the loader must name the problem and load
// everything else.
struct BadInput {
  std::string name;
  // Changes the parsed document in place before it is written, so each case damages one spot of
  // otherwise good data.
  std::function<void(json&)> spoil;
  std::string logged;  // a fragment of the error or warning line
  std::string where;   // and where it says the problem is
  std::function<void(const LangShopSettings&)> stillLoaded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it,
// a failure would show the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class LangDataLoaderBadInput : public LangDataLoaderTest,
                               public ::testing::WithParamInterface<BadInput> {};

TEST_P(LangDataLoaderBadInput, LogsTheProblemWithItsPlaceAndLoadsTheRest) {
  const BadInput& c = GetParam();
  json doc = SmallLanguage();
  c.spoil(doc);
  const fs::path file = Write("PL.json", doc.dump(2));
  LangShopSettings* s = NewSettings();
  // True although the input is damaged: a bad entry is reported but does not fail the load. Only
  // the file that does not parse expects false.
  EXPECT_TRUE(LangDataLoader::Load(file, *s));
  bool found = false;
  // All three fragments must be in the same message. A correct complaint that names no place or
  // file does not pass, even if another line mentions them.
  for (const auto& l : world.logs())
    found = found || (l.message.find(c.logged) != std::string::npos &&
                      l.message.find(c.where) != std::string::npos &&
                      l.message.find("PL.json") != std::string::npos);
  EXPECT_TRUE(found) << testing::PrintToString(world.Messages());
  c.stillLoaded(*s);
}

// Looks at the second group because damage in the first could shift or drop it. The size is an
// ASSERT so that index 1 is valid.
void TwoGroupsWithTheirWords(const LangShopSettings& s) {
  ASSERT_EQ(s.grupyWyrazow.size(), 2u);
  EXPECT_EQ(s.grupyWyrazow[1].words, std::vector<std::string>{"fish|RYBA"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LangDataLoaderBadInput,
    ::testing::Values(
        BadInput{"EmptyWordEntry", [](json& d) { d["grupyWyrazow"][0]["words"][1] = ""; },
                 "pusty wyraz!", "grupyWyrazow[0].words[1]",
                 [](const LangShopSettings& s) {
                   // The entry keeps its slot: the next stage's words do not move up.
                   EXPECT_EQ(s.grupyWyrazow[0].words.size(), 2u);
                   // Two slots in group 0 and "fish|RYBA" still in group 1 show that the empty
                   // entry was neither removed nor filled from the next stage.
                   TwoGroupsWithTheirWords(s);
                 }},
        BadInput{
            "WordEntryWithoutSeparator", [](json& d) { d["grupyWyrazow"][0]["words"][0] = "KOT"; },
            "blad w wyrazie!", "grupyWyrazow[0].words[0] \"KOT\"",
            [](const LangShopSettings& s) { EXPECT_EQ(s.grupyWyrazow[0].words[1], "dog|PIES"); }},
        BadInput{"WordEntryWithEmptyKey",
                 [](json& d) { d["grupyWyrazow"][0]["words"][0] = "|KOT"; }, "blad w wyrazie!",
                 "grupyWyrazow[0].words[0]", TwoGroupsWithTheirWords},
        BadInput{
            "WordEntryWithEmptyWord", [](json& d) { d["grupyWyrazow"][1]["words"][0] = "fish|"; },
            "blad w wyrazie!", "grupyWyrazow[1].words[0]",
            [](const LangShopSettings& s) { EXPECT_EQ(s.grupyWyrazow[0].words[0], "cat|KOT"); }},
        BadInput{"WordThatIsNoString", [](json& d) { d["grupyWyrazow"][0]["words"][0] = 42; },
                 "must be a string", "grupyWyrazow[0].words[0]",
                 [](const LangShopSettings& s) {
                   // Read as an empty entry, so the switch reports "pusty wyraz!" for it.
                   EXPECT_EQ(s.grupyWyrazow[0].words[0], "");
                   // The number 42 becomes an empty string in the same slot, so the index in the
                   // message still matches the position in the file.
                   TwoGroupsWithTheirWords(s);
                 }},
        BadInput{"GroupThatIsNoObject", [](json& d) { d["grupyWyrazow"][0] = "cat|KOT"; },
                 "must be {\"groupNr\"", "grupyWyrazow[0]", TwoGroupsWithTheirWords},
        BadInput{"NationalEntryThatDoesNotSplit", [](json& d) { d["local"][0] = "Ą"; },
                 "Blad w znakach narodowych", "local[0] \"Ą\"",
                 [](const LangShopSettings& s) {
                   // The broken entry stays in the list as written, beside the good one; the
                   // loader reports it but does not filter it out.
                   EXPECT_EQ(s.local, (std::vector<std::string>{"Ą", "ą|u+0105"}));
                 }},
        BadInput{"NationalEntryWithTwoSeparators", [](json& d) { d["local"][1] = "ą|u+0105|x"; },
                 "Blad w znakach narodowych", "local[1]", TwoGroupsWithTheirWords},
        BadInput{"MissingTextKey",
                 [](json& d) {
                   // Removes the MusicOn entry from the array altogether. The message can then
                   // only point to `texts` as a whole, since no index exists for an absent entry.
                   auto& t = d["texts"];
                   t.erase(std::remove_if(t.begin(), t.end(),
                                          [](const json& e) { return e["key"] == "MusicOn"; }),
                           t.end());
                 },
                 "\"MusicOn\" is missing", "texts", TwoGroupsWithTheirWords},
        BadInput{"TextEntryWithoutText",
                 [](json& d) {
                   // Replaces the first entry with one that has a key but no text.
                   d["texts"][0] = {{"key", "capital_letters"}};
                 },
                 "must be {\"key\"", "texts[0]",
                 [](const LangShopSettings& s) {
                   // Unlike a bad word entry, a bad text entry is dropped: the sample holds one
                   // entry per required key, so N keys leave N - 1 texts.
                   EXPECT_EQ(s.texts.size(), LangDataLoader::RequiredTextKeys().size() - 1);
                 }},
        BadInput{"LabelOfAnElementTheSceneLacks",
                 [](json& d) {
                   // The fixture's scene has no node at this path, so the label cannot be tied to
                   // a text element and is left out of `buttons`.
                   d["buttons"] = {{{"text", "/GUIs/Options/About/Text"},
                                    {"localizedText", "O grze"},
                                    {"fontSize", 34}}};
                 },
                 "the scene has no text element there", "buttons[0]",
                 [](const LangShopSettings& s) { EXPECT_TRUE(s.buttons.empty()); }}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return i.param.name; });

TEST_F(LangDataLoaderTest, AFileThatIsNoJsonLeavesTheSettingsAsTheyWere) {
  LangShopSettings* s = NewSettings();
  // A value set beforehand, different from anything in the file, shows whether a failed load
  // touched the settings.
  s->texts = {Tekst("MusicOn", "Muzyka: włączona")};
  // The text breaks off inside the `texts` array, after a valid `code`, so a loader that stored
  // values while still reading would be caught.
  const fs::path file = Write("PL.json", "{\"code\": \"PL\", \"texts\": [");
  EXPECT_FALSE(LangDataLoader::Load(file, *s));
  EXPECT_TRUE(world.HasLog("is not valid JSON"));
  ASSERT_EQ(s->texts.size(), 1u);
  EXPECT_EQ(s->texts[0].text, "Muzyka: włączona");
}

TEST_F(LangDataLoaderTest, AMissingLanguageFileIsReportedAndTheOthersStillLoad) {
  // The index lists two languages but only PL gets a file. XX still yields a settings node, so the
  // result has one item per index entry, in the index's order.
  Write("index.json", R"({"languages": ["PL", "XX"]})");
  Write("PL.json", SmallLanguage().dump());
  auto all = LangDataLoader::LoadAll(dir, nullptr);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->grupyWyrazow.size(), 2u);
  EXPECT_TRUE(world.HasLog("XX.json cannot be read"));
  EXPECT_EQ(all[1]->node()->name, "Lang Shop Settings XX");
}

TEST_F(LangDataLoaderTest, LabelsFindTheirTextElementsByScenePath) {
  // Builds GUIs, Options, About and Text, each under the one before, so that the path in the JSON
  // leads to `label`.
  engine::Node* guis = engine::Node::Create("GUIs");
  engine::Node* about = engine::Node::Create("About", engine::Node::Create("Options", guis));
  engine::Node* label = engine::Node::Create("Text", about);
  auto* text = label->AddComponent<engine::Text>();
  json doc = SmallLanguage();
  doc["buttons"] = {
      {{"text", "/GUIs/Options/About/Text"}, {"localizedText", "O grze"}, {"fontSize", 34}}};
  LangShopSettings* s = NewSettings();
  ASSERT_TRUE(LangDataLoader::Load(Write("PL.json", doc.dump()), *s));
  ASSERT_EQ(s->buttons.size(), 1u);
  // Compares the element itself, not its name or words: the path has to end up as a reference to
  // this very component.
  EXPECT_EQ(s->buttons[0].text.get(), text);
  EXPECT_EQ(s->buttons[0].localizedText, "O grze");
  EXPECT_EQ(s->buttons[0].fontSize, 34);
}

TEST_F(LangDataLoaderTest, TheTextTableKeepsItsOrderAndBothEntriesOfARepeatedKey) {
  // Which of the two the screens get is the switch's rule (the later one); the data must
  // reach it as written.
  json doc = SmallLanguage();
  // MusicOn is already among the required keys, so this second entry makes it a repeated one at
  // the end of the table. A loader that merged duplicates or sorted by key would not leave it
  // last.
  doc["texts"].push_back({{"key", "MusicOn"}, {"text", "second"}});
  LangShopSettings* s = NewSettings();
  ASSERT_TRUE(LangDataLoader::Load(Write("PL.json", doc.dump()), *s));
  ASSERT_GE(s->texts.size(), 2u);
  EXPECT_EQ(s->texts.back().key, "MusicOn");
  EXPECT_EQ(s->texts.back().text, "second");
}

}  // namespace
