// The content check on a copy of the game's data, spoiled one way per case: it must fail
// and name the file, the entry and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "content_checker.h"
#include "content_data.h"
#include "content_tool.h"

namespace fs = std::filesystem;
using contentgen::ContentChecker;
using contentgen::ContentData;
using contentgen::ProblemList;
using nlohmann::json;

namespace {

// The variable lets the tests run from any folder; without it they must be started in the root of
// the source tree.
fs::path SourceDir() {
  const char* dir = std::getenv("TESSARO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

// A copy of data/ in a temporary folder, with a stand-in for the large emoji set that has
// every icon the pictures name.
class DataCopy {
 public:
  // The order matters: the data is copied first because Edit works on the copy, and the icon file
  // is written last because the edit of the pictures fills it.
  DataCopy() {
    std::random_device rd;
    // The random number keeps the copies of tests running at the same time apart.
    root_ = fs::temp_directory_path() / ("tessaro-content-check-" + std::to_string(rd()));
    fs::create_directories(root_ / "data");
    for (const char* part : {"languages", "content", "stages.json", "scenes"})
      fs::copy(SourceDir() / "data" / part, root_ / "data" / part, fs::copy_options::recursive);
    // Each icon name the pictures use gets the same plain circle. Only the presence of a name
    // counts here, so a picture changed later to "no-such-icon" is still found missing.
    json icons = {{"prefix", "test"}, {"width", 128}, {"height", 128}, {"icons", json::object()}};
    Edit(ContentData::kPicturesFile, [&](json& p) {
      for (auto& [key, pic] : p["pictures"].items())
        icons["icons"][pic["icon"].get<std::string>()] = {
            {"body", "<circle cx='64' cy='64' r='60'/>"}};
      p["iconSet"] = "icons.json";
    });
    std::ofstream(root_ / "icons.json") << icons.dump();
  }
  // Uses the form of remove_all that reports through an error code, since an exception leaving a
  // destructor would end the program.
  ~DataCopy() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path& root() const { return root_; }

  // The file is given relative to the copy's root, as in "data/languages/PL.json". The function
  // changes the parsed document in place, and the whole file is then written anew.
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    json doc;
    {
      // The inner block closes the input before the same file is opened, and thereby emptied, for
      // writing.
      std::ifstream in(root_ / file);
      doc = json::parse(in);
    }
    change(doc);
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement, ready for Check.
    std::ofstream(root_ / file) << doc.dump(2);
  }

  // Loading and checking add to the same list, so a file that can't be read and a rule that is
  // broken are reported together.
  ProblemList Check() const {
    ProblemList problems;
    const ContentData data = ContentData::Load(root_, problems);
    ContentChecker::CheckData(data, problems);
    return problems;
  }

 private:
  fs::path root_;
};

std::string Dump(const ProblemList& p) {
  std::ostringstream out;
  p.Print(out);
  return out.str();
}

// The baseline for all the spoiled cases: as the untouched copy has no problems, an error seen
// there comes from the one change made. It also fails when the game's real data breaks a rule.
TEST(ContentCheck, TheGamesDataPassesWithoutErrorsOrWarnings) {
  DataCopy copy;
  const ProblemList p = copy.Check();
  EXPECT_EQ(p.errorCount(), 0) << Dump(p);
  EXPECT_EQ(p.warningCount(), 0) << Dump(p);
}

// One mistake and the error it must lead to. The file reported may differ from the one spoiled:
// removing the picture of "lion" is reported in the stages file, whose word needs it.
struct Spoiled {
  std::string name;
  std::string file;
  std::function<void(json&)> spoil;
  std::vector<std::string> expected;  // fragments of one error line: entry, reason
  std::string reportedIn = {};        // the file the error names, when not the spoiled one
};

// Shows only the case's name in a failure; the function inside has no readable form.
void PrintTo(const Spoiled& s, std::ostream* os) { *os << s.name; }

class ContentCheckFails : public ::testing::TestWithParam<Spoiled> {};

// Further errors are allowed, since one mistake can break several rules, but the expected
// fragments must meet in a single line.
TEST_P(ContentCheckFails, NamingTheFileTheEntryAndTheReason) {
  const Spoiled& c = GetParam();
  DataCopy copy;
  copy.Edit(c.file, c.spoil);
  const ProblemList p = copy.Check();
  EXPECT_TRUE(p.HasErrors());
  std::vector<std::string> fragments = c.expected;
  // The file joins the other fragments with "error: " before it, so a mere warning about the same
  // entry does not pass.
  fragments.insert(fragments.begin(), "error: " + (c.reportedIn.empty() ? c.file : c.reportedIn));
  EXPECT_TRUE(p.Mentions(fragments)) << Dump(p);
}

// Returns a reference into the document, so assigning to the result edits it. Groups count from 0
// and stages from 1: Group(d, 0) holds the words of stage 1.
json& Group(json& lang, int g) { return lang["grupyWyrazow"][g]["words"]; }

// The texts are a list of key and text pairs, so the key has to be searched for.
json& Text(json& lang, const std::string& key) {
  for (auto& t : lang["texts"])
    if (t["key"] == key) return t["text"];
  // Throwing makes a renamed key fail loudly; otherwise the case would run on data that was never
  // spoiled.
  throw std::runtime_error("no text " + key);
}

// The stage menu's scene file and its cube of stage `n` (under the root node "Menu").
const std::string kMenu = "data/scenes/game/menu.json";

// Counts stages from 1 and relies on the cubes being stored in stage order, so MenuCube(d, 2) is
// the second child, "KostkaMenu02".
json& MenuCube(json& menu, int n) {
  for (auto& root : menu["nodes"])
    if (root["name"] == "Menu") return root["children"][n - 1];
  throw std::runtime_error("no node Menu");
}

// Reaches the textures by position: the second component of the cube, then its first material.
// Reordering the components in the scene file would break this path.
json& MenuTextures(json& menu, int n) {
  return MenuCube(menu, n)["components"][1]["fields"]["materials"][0]["textures"];
}

const std::string PL = "data/languages/PL.json", EN = "data/languages/EN.json",
                  DE = "data/languages/DE.json", FR = "data/languages/FR.json",
                  ES = "data/languages/ES.json";

// Each case makes one small change and quotes the place and reason expected. "LEWEK" has 5 letters
// where stage 1 allows 4; "Ą|u+0105" splits properly but carries the code of the small letter;
// erasing one word of stage 4 leaves 5 for 6 slots. Places in the messages are indices from 0,
// while stages are named from 1, so the swap in group 2 is reported against stage 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentCheckFails,
    ::testing::Values(
        Spoiled{"EmptyWordEntry",
                PL,
                [](json& d) { Group(d, 0)[1] = ""; },
                {"grupyWyrazow[0].words[1]", "pusty wyraz!"}},
        Spoiled{"WordEntryWithoutSeparator",
                PL,
                [](json& d) { Group(d, 0)[1] = "bearMIŚ"; },
                {"grupyWyrazow[0].words[1] \"bearMIŚ\"", "blad w wyrazie!", "no '|'"}},
        Spoiled{"WordEntryWithEmptyKey",
                EN,
                [](json& d) { Group(d, 1)[0] = "|CAT"; },
                {"grupyWyrazow[1].words[0]", "blad w wyrazie!", "key before '|' is empty"}},
        Spoiled{"WordEntryWithEmptyWord",
                DE,
                [](json& d) { Group(d, 1)[0] = "cat|"; },
                {"grupyWyrazow[1].words[0]", "blad w wyrazie!", "word after '|' is empty"}},
        Spoiled{"WordEntryWithTwoSeparators",
                FR,
                [](json& d) { Group(d, 1)[0] = "cat|CHAT|X"; },
                {"grupyWyrazow[1].words[0]", "blad w wyrazie!", "more than one '|'"}},
        Spoiled{"NationalEntryThatDoesNotSplit",
                PL,
                [](json& d) { d["local"][0] = "Ą"; },
                {"local[0] \"Ą\"", "Blad w znakach narodowych"}},
        Spoiled{"NationalEntryWithAnotherLettersCode",
                PL,
                [](json& d) { d["local"][0] = "Ą|u+0105"; },
                {"local[0]", "code point, u+0104"}},
        Spoiled{"NationalLetterWithoutAnEntry",
                DE,
                [](json& d) { d["local"].erase(0); },
                {"local", "'Ä' has no national-character entry"}},
        Spoiled{"KeyWithoutAPicture",
                ContentData::kPicturesFile,
                [](json& d) { d["pictures"].erase("lion"); },
                {"stages[0].words[0] \"lion\"", "has no picture"},
                ContentData::kStagesFile},
        Spoiled{"PictureOfAnIconTheSetLacks",
                ContentData::kPicturesFile,
                [](json& d) { d["pictures"]["lion"]["icon"] = "no-such-icon"; },
                {"pictures.\"lion\"", "not in the icon set"}},
        Spoiled{"LetterOutsideTheAlphabet",
                PL,
                [](json& d) { Group(d, 0)[0] = "lion|LEQ"; },
                {"grupyWyrazow[0].words[0] \"lion|LEQ\"", "'Q'",
                 "not a letter of the language's alphabet"}},
        Spoiled{"SmallLetterOutsideTheAlphabet",
                ES,
                [](json& d) { Group(d, 6)[0] = "car|coçhe"; },
                {"grupyWyrazow[6].words[0]", "'ç'", "small_letters"}},
        Spoiled{"WordTooLongForItsStage",
                PL,
                [](json& d) { Group(d, 0)[0] = "lion|LEWEK"; },
                {"grupyWyrazow[0].words[0]", "has 5 letters; stage 1 allows at most 4"}},
        Spoiled{"DoubleSpaceInAWord",
                EN,
                [](json& d) { Group(d, 11)[0] = "ice cream|ice  cream"; },
                {"grupyWyrazow[11].words[0]", "a space may only stand alone"}},
        Spoiled{"MissingTextKey",
                DE,
                [](json& d) {
                  // Erasing moves the next text into position i, and the loop then steps over it.
                  // That does no harm as long as the key occurs once, and the size is read again
                  // on each pass.
                  auto& t = d["texts"];
                  for (std::size_t i = 0; i < t.size(); ++i)
                    if (t[i]["key"] == "MusicOn") t.erase(i);
                },
                {"texts", "the text key \"MusicOn\" is missing"}},
        Spoiled{"BadEscapeInTheGateText",
                FR,
                [](json& d) { Text(d, "ParentalGateTxt2") = "Tiens\\x"; },
                {"\"ParentalGateTxt2\"", "\\x"}},
        Spoiled{"AlphabetsThatDoNotPair",
                PL,
                [](json& d) { Text(d, "small_letters") = "aąbcćdeęfghijklłmnńoóprsśtuwyzź"; },
                {"capital_letters", "must pair up"}},
        Spoiled{"WordGroupsOutOfLineWithTheStages",
                FR,
                [](json& d) { std::swap(Group(d, 2)[0], Group(d, 2)[1]); },
                {"grupyWyrazow[2].words[0] \"bed|LIT\"", "not stage 3's word \"owl\""}},
        Spoiled{"AGroupMissing",
                ES,
                [](json& d) { d["grupyWyrazow"].erase(11); },
                {"grupyWyrazow", "has 11 word groups for 12 stages"}},
        Spoiled{"FewerWordsThanSlots",
                EN,
                [](json& d) { Group(d, 3).erase(5); },
                {"grupyWyrazow[3].words", "stage 4 has 6 word slots but the group has only 5"}},
        Spoiled{"LetterWithoutAName",
                "data/content/voices/DE.json",
                [](json& d) { d["letters"].erase("Ä"); },
                {"letters", "'Ä' has no name"}},
        Spoiled{"PhraseMissing",
                "data/content/voices/EN.json",
                [](json& d) { d["phrases"].erase("more_games"); },
                {"phrases", "\"more_games\" is missing"}},
        Spoiled{"StyleUsedByTwoStages",
                ContentData::kStagesFile,
                [](json& d) { d["stages"][1]["letterStyle"] = "malina"; },
                {"stages[1].letterStyle \"malina\"", "own cube look"}},
        Spoiled{"StagesOutOfOrder",
                ContentData::kStagesFile,
                [](json& d) { d["stages"][2]["etap"] = 4; },
                {"stages[2].etap", "count from 1 in order"}},
        Spoiled{"AGameSoundNothingMakes",
                ContentData::kSoundsFile,
                [](json& d) {
                  // Only the recipe for the sound is removed. The check has to know by itself
                  // which sounds the game plays, since nothing else in this file changes.
                  auto& c = d["clips"];
                  for (std::size_t i = 0; i < c.size(); ++i)
                    if (c[i]["name"] == "shutter") c.erase(i);
                },
                {"the game plays \"shutter\""}},
        Spoiled{"BackgroundMusicShorterThan30Seconds",
                ContentData::kSoundsFile,
                [](json& d) {
                  // All voices of the tune get the same 8 beats, so they still match each other
                  // and only the total length is at fault.
                  for (auto& t : d["tunes"])
                    if (t["name"] == "MuzykaBackground")
                      for (auto& v : t["voices"]) v["notes"] = "C5:8";
                },
                {"tunes \"MuzykaBackground\"", "at least 30 s"}},
        Spoiled{"VoicesOfATuneOfDifferentLengths",
                ContentData::kSoundsFile,
                [](json& d) { d["tunes"][1]["voices"][1]["notes"] = "C3:2"; },
                {"tunes \"audio/zintaro-PL\".voices[1]", "beats"}},
        Spoiled{"ANoteThatIsNoNote",
                ContentData::kSoundsFile,
                [](json& d) { d["tunes"][1]["voices"][0]["notes"] = "C5 H5"; },
                {"voices[0].notes", "\"H5\" is not a note"}},
        Spoiled{"MoreWordSlotsThanTheStageHasWords",
                ContentData::kStagesFile,
                [](json& d) { d["stages"][0]["words"].erase(5); },
                {"stages[0].words", "stage 1's panel", "has 6 word slots but the stage has 5"}},
        Spoiled{"MenuCubeOfTheUnitCubeMesh",
                kMenu,
                [](json& d) { MenuCube(d, 1)["components"][0]["fields"]["mesh"] = "Cube"; },
                {"node \"/Menu/KostkaMenu01\"", "has mesh \"Cube\"", "must use \"Kostka\""}},
        Spoiled{"MenuCubeWearingAnotherStagesFace",
                kMenu,
                [](json& d) { MenuTextures(d, 2)["_MainTex"] = "malina_0"; },
                {"node \"/Menu/KostkaMenu02\"", "_MainTex \"malina_0\"", "needs \"pomarancza_0\""}},
        Spoiled{"MenuCubeWithoutAFace",
                kMenu,
                [](json& d) { MenuTextures(d, 12).erase("_MainTex"); },
                {"node \"/Menu/KostkaMenu12\"", "_MainTex \"\"", "needs \"kosmos_0\""}},
        Spoiled{"MenuCubeWithAnotherStagesNormalMap",
                kMenu,
                [](json& d) { MenuTextures(d, 7)["_BumpMap"] = "drewno_n_1"; },
                {"node \"/Menu/KostkaMenu07\"", "_BumpMap \"drewno_n_1\"", "needs \"drewno_n_0\""}},
        Spoiled{"ColourThatIsNoColour",
                ContentData::kStylesFile,
                [](json& d) { d["styles"][0]["letter"] = "white"; },
                {"styles[0]", "\"white\" is not a colour"}}),
    [](const ::testing::TestParamInfo<Spoiled>& i) { return i.param.name; });

// Goes through the command itself rather than the checker, to cover the exit code and the printed
// report. One spoiled file with two mistakes shows that the check does not stop at the first.
TEST(ContentCheck, TheCommandFailsAndPrintsEveryProblem) {
  DataCopy copy;
  copy.Edit(PL, [](json& d) {
    Group(d, 0)[1] = "";
    d["local"][0] = "Ą";
  });
  std::ostringstream out, err;
  const int rc = contentgen::ContentTool::Run({"check", "--root", copy.root().string()}, out, err);
  EXPECT_EQ(rc, 1);
  // The whole line is compared here: severity, file, place, the quoted entry, which is empty, and
  // the reason. Problems go to the normal output, not the error stream.
  EXPECT_NE(
      out.str().find("error: data/languages/PL.json: grupyWyrazow[0].words[1] \"\": pusty wyraz!"),
      std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("Blad w znakach narodowych"), std::string::npos);
  // The bad national entry also leaves 'Ą' without one: three problems from two mistakes.
  EXPECT_NE(out.str().find("content check: 3 errors"), std::string::npos) << out.str();
}

TEST(ContentCheck, AFileThatIsNoJsonIsNamedAndTheRestIsStillChecked) {
  DataCopy copy;
  // Written directly because Edit can only produce valid JSON. Opening the file empties it, so
  // nothing but this broken beginning remains.
  std::ofstream(copy.root() / "data/languages/EN.json") << "{ \"code\": ";
  // A second mistake in another language shows that checking goes on after the unreadable file.
  copy.Edit(PL, [](json& d) { Group(d, 0)[0] = "lion|LEQ"; });
  const ProblemList p = copy.Check();
  EXPECT_TRUE(p.Mentions({"data/languages/EN.json", "is not valid JSON"})) << Dump(p);
  EXPECT_TRUE(p.Mentions({"data/languages/PL.json", "'Q'"})) << Dump(p);
}

}  // namespace
