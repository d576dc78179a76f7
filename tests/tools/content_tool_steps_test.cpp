// The generator's steps run when what they read changed or an output is missing, and
// never otherwise; a failed step leaves nothing behind and runs again next time.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "alphabet.h"
#include "job_runner.h"
#include "utf8.h"

namespace fs = std::filesystem;
using contentgen::Alphabet;
using contentgen::JobRunner;

namespace {

// Each test gets its own directory, which holds both the step outputs and the runner's state file.
// Nothing carries over between tests, while several runs inside one test see the same record.
class StepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random number keeps test processes that run side by side out of each other's directory.
    dir_ = fs::temp_directory_path() / ("tessaro-steps-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A step that writes `file` and counts its runs.
  JobRunner::Job Step(const std::string& id, const std::string& key, const std::string& file,
                      int& runs, bool fails = false) {
    const fs::path out = dir_ / file;
    // `out` is copied because the job outlives this call, while `runs` is held by reference, so
    // the counter must live until the run ends. The file is written even when the step is to fail:
    // that gives the runner something to clear away.
    return {id, key, {out}, [out, &runs, fails](std::string& error) {
              ++runs;
              std::ofstream(out) << "made";
              if (fails) error = "the tool said no";
              return !fails;
            }};
  }

  // A new runner for each call, so what it knows of earlier runs can only come from state.json and
  // the files on disk, as when the tool is started again.
  bool RunOnce(std::vector<JobRunner::Job> jobs) {
    JobRunner runner(dir_ / "state.json", 2, log_);
    return runner.Run(std::move(jobs), "test");
  }

  fs::path dir_;
  std::ostringstream log_;
};

TEST_F(StepsTest, AStepRunsAgainOnlyWhenItsInputsChangeOrItsOutputIsGone) {
  int a = 0, b = 0;
  ASSERT_TRUE(RunOnce({Step("a", "k1", "a.txt", a), Step("b", "k1", "b.txt", b)}));
  // The same keys and both files in place: the second run must start neither step, so both
  // counters stay at 1.
  ASSERT_TRUE(RunOnce({Step("a", "k1", "a.txt", a), Step("b", "k1", "b.txt", b)}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(RunOnce({Step("a", "k2", "a.txt", a), Step("b", "k1", "b.txt", b)}));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  // The keys stay as they were here; the missing file alone must bring b back, and a must not
  // follow it.
  fs::remove(dir_ / "b.txt");
  ASSERT_TRUE(RunOnce({Step("a", "k2", "a.txt", a), Step("b", "k1", "b.txt", b)}));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

TEST_F(StepsTest, AFailedStepIsReportedLeavesNoOutputAndRunsAgain) {
  int bad = 0, good = 0;
  // The failing step comes first in the list, so the good one being made shows that a failure does
  // not stop the rest.
  EXPECT_FALSE(
      RunOnce({Step("bad", "k", "bad.txt", bad, true), Step("good", "k", "good.txt", good)}));
  EXPECT_NE(log_.str().find("bad: FAILED: the tool said no"), std::string::npos) << log_.str();
  EXPECT_FALSE(fs::exists(dir_ / "bad.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "good.txt"));  // the others still ran
  // The key is the same as in the failed run, so no changed input explains the second run of bad.
  // Good has its file and its key and stays at one run.
  EXPECT_TRUE(RunOnce({Step("bad", "k", "bad.txt", bad), Step("good", "k", "good.txt", good)}));
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(good, 1);
}

TEST_F(StepsTest, AStepThatClaimsSuccessWithoutItsOutputHasFailed) {
  // The step returns true but writes nothing. The runner has to look for the declared output
  // itself and not take the step's word.
  JobRunner::Job lazy{"lazy", "k", {dir_ / "never.txt"}, [](std::string&) { return true; }};
  EXPECT_FALSE(RunOnce({lazy}));
  EXPECT_NE(log_.str().find("did not make"), std::string::npos);
}

struct AlphabetCase {
  std::string name, capitals, smalls;
  std::string error;  // empty: the alphabets pair up
};

// googletest finds this by the argument's type and prints the case's name in messages instead of
// the raw bytes of the struct.
void PrintTo(const AlphabetCase& c, std::ostream* os) { *os << c.name; }

class Alphabets : public ::testing::TestWithParam<AlphabetCase> {};

TEST_P(Alphabets, PairUpLetterByLetterOrSayWhyNot) {
  const AlphabetCase& c = GetParam();
  std::string error;
  auto a = Alphabet::FromStrings(c.capitals, c.smalls, error);
  if (c.error.empty()) {
    EXPECT_TRUE(a) << error;
  } else {
    EXPECT_FALSE(a);
    // Only a piece of the message is compared, so the wording around it may change without
    // breaking the cases.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Pairs are counted in letters, not bytes: in GermanSharpS the capitals take 6 bytes and the small
// letters 5, yet both sides have three letters. AsciiPairedWrongly sets A against b, and
// RepeatedLetter has A at both ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, Alphabets,
    ::testing::Values(AlphabetCase{"Polish", "AĄBŁŻ", "aąbłż", ""},
                      AlphabetCase{"GermanSharpS", "ÄẞZ", "äßz", ""},
                      AlphabetCase{"DifferentLengths", "ABC", "ab", "must pair up"},
                      AlphabetCase{"AsciiPairedWrongly", "AB", "ba", "is paired with"},
                      AlphabetCase{"RepeatedLetter", "AĄA", "aąa", "appears twice"},
                      AlphabetCase{"Space", "A B", "a b", "is not a letter"},
                      AlphabetCase{"SeparatorOfTheStringForms", "A|", "a|", "is not a letter"},
                      AlphabetCase{"Empty", "", "", "empty"}),
    [](const ::testing::TestParamInfo<AlphabetCase>& i) { return i.param.name; });

TEST(Alphabet, ChangesCaseByTheLanguagesOwnPairs) {
  std::string error;
  auto de = Alphabet::FromStrings("ABCÄÖÜẞ", "abcäöüß", error);
  ASSERT_TRUE(de) << error;
  using contentgen::Utf8;
  // The sharp s becomes its own capital from the pairs, not SS. The letters s, t, r and e are not
  // in the pairs and still change, and the space passes through.
  EXPECT_EQ(Utf8::Encode(de->ToUpper(Utf8::Decode("straße bär"))), "STRAẞE BÄR");
  EXPECT_EQ(Utf8::Encode(de->ToLower(Utf8::Decode("KÜKEN"))), "küken");
}

TEST(Utf8, BrokenBytesDecodeToReplacementsAndSaySo) {
  bool valid = true;
  // 0xC5 announces a two-byte letter, but the text ends there. The letter before it survives, the
  // broken byte becomes one U+FFFD, and the flag turns false.
  const std::u32string s = contentgen::Utf8::Decode("a\xC5", &valid);  // a lone lead byte
  EXPECT_FALSE(valid);
  EXPECT_EQ(s, (std::u32string{U'a', U'\uFFFD'}));
  EXPECT_EQ(contentgen::Utf8::Decode("Żółw"), U"Żółw");
}

}  // namespace
