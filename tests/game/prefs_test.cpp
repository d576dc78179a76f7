/*
 * Exercises Prefs against real files: each test gets a new temporary folder, and the first Prefs
 * call after SetUp opens the default store there. Values live in that store until Save writes
 * them, so a test checks the file either by opening a second store on the same path or by dropping
 * the default one and reading again. Errors logged along the way are collected in a list that the
 * failure tests count. The parameterized suites run one body over a table whose rows carry a
 * function that prepares the key first.
 */
#include "game/prefs.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/paths.h"
#include "platform/store/preference_store.h"

namespace {

using engine::PreferenceStore;

// Points the game's store at a fresh data folder for each test and collects logged errors.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessaro-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
    // string, and afterwards it holds the name of the folder that was created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    UseDataFolder(folder);
    logToken = engine::Debug::Subscribe([this](const engine::LogEntry& entry) {
      if (entry.type == engine::LogType::Error) errors.push_back(entry.message);
    });
  }
  void TearDown() override {
    // The subscriber captures this fixture, so it must be gone before the fixture is. The store is
    // dropped next, before its folder is deleted.
    engine::Debug::Unsubscribe(logToken);
    PreferenceStore::SetDefault(nullptr);
    engine::Paths::SetPersistentDataPath({});
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that has passed.
    std::filesystem::remove_all(folder, ignored);
  }

  static void UseDataFolder(const std::filesystem::path& path) {
    // Dropping the store makes the next Prefs call open a new one under the path set below. A
    // store that stayed open would go on serving the previous folder's values.
    PreferenceStore::SetDefault(nullptr);
    engine::Paths::SetPersistentDataPath(path);
  }

  // What a later run of the game would find in the file.
  static PreferenceStore OpenFileAgain() { return PreferenceStore(PreferenceStore::DefaultPath()); }

  std::filesystem::path folder;
  std::vector<std::string> errors;
  std::uint64_t logToken = 0;
};

// --- Missing and mismatched keys read as the game's defaults ---

struct DefaultCase {
  const char* name;
  std::function<void()> setUp;  // leaves Prefs::Score holding no integer
};

class PrefsDefaultTest : public PrefsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(PrefsDefaultTest, ReadsAsZeroFalseAndNoString) {
  GetParam().setUp();
  EXPECT_EQ(Prefs::GetInt(Prefs::Score), 0);
  EXPECT_FALSE(Prefs::GetBool(Prefs::Score));
  // In the HoldsAString case the key exists and GetString has a value to return, so the check for
  // no string applies just to the cases where the key is missing.
  if (!Prefs::HasKey(Prefs::Score)) {
    EXPECT_EQ(Prefs::GetString(Prefs::Score), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PrefsDefaultTest,
    ::testing::Values(DefaultCase{"NeverSet", [] {}},
                      DefaultCase{"DeletedByDeleteAll",
                                  [] {
                                    Prefs::SetInt(Prefs::Score, 9);
                                    Prefs::DeleteAll();
                                  }},
                      DefaultCase{"SavedAndDeletedByDeleteAll",
                                  [] {
                                    // Here the 9 has reached the file before it is deleted, and
                                    // the second Save carries the deletion there too. The case
                                    // above deletes a value that was never saved.
                                    Prefs::SetInt(Prefs::Score, 9);
                                    Prefs::Save();
                                    Prefs::DeleteAll();
                                    Prefs::Save();
                                  }},
                      DefaultCase{"HoldsAString", [] { Prefs::SetString(Prefs::Score, "12"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AnEmptyStringIsAStringNotAMissingKey) {
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), std::nullopt);
  Prefs::SetString(Prefs::Lang, "");
  Prefs::Save();
  PreferenceStore::SetDefault(nullptr);  // read it back from the file
  EXPECT_TRUE(Prefs::HasKey(Prefs::Lang));
  // Comparing with an optional that holds "" tells a stored empty string from nullopt, which a
  // missing key gives.
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), std::optional<std::string>(""));
}

// --- AddInt ---

struct AddCase {
  const char* name;
  std::function<void()> setUp;
  int increment;
  bool expectKey;
  // GetInt gives 0 for a missing key and for one of another type, so this number alone cannot show
  // whether the key exists; expectKey settles that.
  int expectInt;
};

class PrefsAddIntTest : public PrefsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(PrefsAddIntTest, AddsOnlyToAnIntegerThatIsThere) {
  const AddCase& c = GetParam();
  c.setUp();
  Prefs::AddInt(Prefs::Diamonds, c.increment);
  EXPECT_EQ(Prefs::HasKey(Prefs::Diamonds), c.expectKey);
  EXPECT_EQ(Prefs::GetInt(Prefs::Diamonds), c.expectInt);
  Prefs::Save();
  EXPECT_EQ(OpenFileAgain().HasKey(Prefs::Diamonds), c.expectKey);
  // The store returns an optional where Prefs::GetInt returns a plain int. Falling back to 0 lets
  // one expected number serve for both.
  EXPECT_EQ(OpenFileAgain().GetInt(Prefs::Diamonds).value_or(0), c.expectInt);
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Sums stop at the limits of int instead of overflowing: kIntMax - 1 plus 5 gives kIntMax, and
// kIntMin + 1 minus 5 gives kIntMin. In the boolean case the key stays but still reads as 0, since
// AddInt leaves a value of another type alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsAddIntTest,
    ::testing::Values(
        AddCase{"MissingKeyStaysMissing", [] {}, 5, false, 0},
        AddCase{"Existing", [] { Prefs::SetInt(Prefs::Diamonds, 10); }, 5, true, 15},
        AddCase{"ExistingZero", [] { Prefs::SetInt(Prefs::Diamonds, 0); }, 1, true, 1},
        AddCase{"Negative", [] { Prefs::SetInt(Prefs::Diamonds, 10); }, -25, true, -15},
        AddCase{"SavedInAnEarlierRun",
                [] {
                  Prefs::SetInt(Prefs::Diamonds, 40);
                  Prefs::Save();
                  // With the store dropped, AddInt has to find the 40 in the file, and 40 + 2
                  // gives 42.
                  PreferenceStore::SetDefault(nullptr);
                },
                2, true, 42},
        AddCase{"StopsAtIntMax", [] { Prefs::SetInt(Prefs::Diamonds, kIntMax - 1); }, 5, true,
                kIntMax},
        AddCase{"StopsAtIntMin", [] { Prefs::SetInt(Prefs::Diamonds, kIntMin + 1); }, -5, true,
                kIntMin},
        AddCase{"BooleanIsNotAnInteger", [] { Prefs::SetBool(Prefs::Diamonds, true); }, 5, true,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Saving ---

TEST_F(PrefsTest, ValuesReachTheFileOnlyOnSave) {
  Prefs::SetInt(Prefs::Highscore, 31);
  Prefs::SetString(Prefs::Lang, "pl");
  Prefs::SetBool(Prefs::MusicMuted, true);
  // The second store sees just what is on disk, while the default store still holds the three
  // values unsaved.
  EXPECT_FALSE(OpenFileAgain().HasKey(Prefs::Highscore));
  EXPECT_FALSE(OpenFileAgain().HasKey(Prefs::Lang));
  EXPECT_FALSE(OpenFileAgain().HasKey(Prefs::MusicMuted));

  Prefs::Save();
  EXPECT_EQ(OpenFileAgain().GetInt(Prefs::Highscore), 31);
  EXPECT_EQ(OpenFileAgain().GetString(Prefs::Lang), "pl");
  EXPECT_EQ(OpenFileAgain().GetBool(Prefs::MusicMuted), true);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, DeleteAllThenSaveEmptiesTheFile) {
  Prefs::SetInt(Prefs::GamesPlayed, 3);
  Prefs::SetBool(Prefs::TutorialPassed, true);
  Prefs::Save();
  Prefs::DeleteAll();
  // DeleteAll changes the open store alone. The old values stay in the file until the next Save.
  EXPECT_TRUE(OpenFileAgain().HasKey(Prefs::GamesPlayed));
  Prefs::Save();
  EXPECT_FALSE(OpenFileAgain().HasKey(Prefs::GamesPlayed));
  EXPECT_FALSE(OpenFileAgain().HasKey(Prefs::TutorialPassed));
}

TEST_F(PrefsTest, AFailedSaveIsLoggedAndTheGameKeepsItsValues) {
  {
    // A regular file cannot have children, so the data folder "blocker/tessaro" below can be
    // neither created nor opened, whatever rights the test runs with.
    std::ofstream blocker(folder / "blocker");
    blocker << "a file where the data folder should be";
  }
  UseDataFolder(folder / "blocker" / "tessaro");
  Prefs::SetInt(Prefs::Score, 12);  // opens the store, which logs that it cannot
  // Forgetting the error from opening leaves the one from Save as the single entry counted below.
  errors.clear();

  Prefs::Save();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("prefs.db"), std::string::npos) << errors[0];
  EXPECT_EQ(Prefs::GetInt(Prefs::Score), 12);
}

TEST_F(PrefsTest, ADamagedFileStartsTheGameWithDefaults) {
  {
    // SetUp has not opened a store yet, so the damaged bytes are in place before the first Prefs
    // call reads the file.
    std::ofstream damaged(PreferenceStore::DefaultPath(), std::ios::binary);
    damaged << "these bytes are not a database, whatever the game expects here";
  }
  EXPECT_EQ(Prefs::GetInt(Prefs::Score), 0);
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), std::nullopt);
  // Two reads give one error: the damage is reported when the store opens, not at each read.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(PreferenceStore::DefaultPath().string()), std::string::npos);
  // A damaged file must not block later saves: the 1 set here has to be found by a second store
  // opened on the same path.
  Prefs::SetInt(Prefs::Score, 1);
  Prefs::Save();
  EXPECT_EQ(OpenFileAgain().GetInt(Prefs::Score), 1);
}

// The spellings players' files use: a changed constant would read every player's setting
// as missing.
TEST(PrefsKeys, KeepTheSpellingOfSavedFiles) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {Prefs::Lang, "Lang"},
      {Prefs::Score, "Score"},
      {Prefs::GoldBoxes, "GoldBoxes"},
      {Prefs::MusicMuted, "MusicMuted"},
      {Prefs::VoiceOverMuted, "VoiceOverMuted"},
      {Prefs::ChangingLanguage, "ChangingLanguage"},
      {Prefs::RunDebuggerOnGamaAwake, "RunDebuggerOnGamaAwake"},
      {Prefs::RateClicked, "rateClicked"},
      {Prefs::LikeUsed, "likeUsed"},
      {Prefs::Muted, "muted"},
      {Prefs::MyAdClicked, "MyAdClicked"},
      {Prefs::GamesPlayed, "GamesPlayed"},
      {Prefs::TutorialPassed, "TutorialPassed"},
      {Prefs::Highscore, "Highscore"},
      {Prefs::Diamonds, "Diamonds"},
      {Prefs::CurrentBall, "CurrentBall"},
      {Prefs::Version, "Version"},
      {Prefs::GPGLoggedIn, "GPGLoggedIn"},
      {Prefs::ScreenshotCounter, "ScreenshotCounter"},
  };
  for (const auto& [constant, key] : keys) EXPECT_EQ(constant, key);
}

}  // namespace
