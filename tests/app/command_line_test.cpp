// The game's command line: what a person types is what the game gets, and a mistake is
// named rather than half taken.
#include "app/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Two tables of argument lists drive CommandLine::Parse, one with lists it takes and one with
// lists it refuses. Each row becomes its own test, so a new rule of the parser needs a new row and
// no new test body. A good row carries a function that inspects the parsed result, while a bad row
// carries a piece of text that the error must contain. Parse answers in two ways: its result tests
// as false on refusal, and the reason is left in the string handed to it.
struct GoodCase {
  const char* name;
  std::vector<std::string> args;
  // A plain function pointer, so the lambdas in the table can't capture anything; the expected
  // values have to be written inside them.
  void (*check)(const CommandLine&);
};

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, IsTakenAsWritten) {
  std::string error;
  auto cl = CommandLine::Parse(GetParam().args, error);
  // Has to be an ASSERT: the next line dereferences the result, which holds nothing after a
  // refusal.
  ASSERT_TRUE(cl) << error;
  GetParam().check(*cl);
}

// The last argument turns each row's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there, and the names within one suite must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodCommandLine,
    ::testing::Values(GoodCase{"Nothing",
                               {},
                               [](const CommandLine& c) {
                                 // With no arguments the result holds the defaults: no demo
                                 // stages, a visible game, no scene and a 1280 x 720 window.
                                 EXPECT_EQ(c.demoStages, 0);
                                 EXPECT_FALSE(c.headless);
                                 EXPECT_TRUE(c.scene.empty());
                                 EXPECT_EQ(c.width, 1280);
                                 EXPECT_EQ(c.height, 720);
                               }},
                      GoodCase{"DemoWithoutCountPlaysOneStage",
                               {"--demo", "--headless"},
                               [](const CommandLine& c) {
                                 // The count after --demo is optional. The next word here is
                                 // another option, so it isn't eaten as a count: the stages become
                                 // 1 and --headless still takes effect.
                                 EXPECT_EQ(c.demoStages, 1);
                                 EXPECT_TRUE(c.headless);
                               }},
                      GoodCase{"DemoWithCount",
                               {"--demo", "3"},
                               [](const CommandLine& c) { EXPECT_EQ(c.demoStages, 3); }},
                      GoodCase{"Window",
                               {"--window", "1600x900"},
                               [](const CommandLine& c) {
                                 EXPECT_EQ(c.width, 1600);
                                 EXPECT_EQ(c.height, 900);
                               }},
                      GoodCase{"ServerLosesTrailingSlashes",
                               {"--server", "https://127.0.0.1:8443//"},
                               [](const CommandLine& c) {
                                 // Both slashes at the end go, not just one, while the two after
                                 // the scheme stay.
                                 EXPECT_EQ(c.server, "https://127.0.0.1:8443");
                               }},
                      GoodCase{"LanguageInCapitals",
                               {"--language", "pl"},
                               [](const CommandLine& c) { EXPECT_EQ(c.language, "PL"); }},
                      GoodCase{"Folders",
                               {"--data-dir", "/d", "--cache-dir", "/c", "--screenshot-dir", "/s",
                                "--content-dir", "/k"},
                               [](const CommandLine& c) {
                                 // Four different folders, so that an option stored in the wrong
                                 // field shows up.
                                 EXPECT_EQ(c.dataDir, "/d");
                                 EXPECT_EQ(c.cacheDir, "/c");
                                 EXPECT_EQ(c.screenshotDir, "/s");
                                 EXPECT_EQ(c.contentDir, "/k");
                               }},
                      GoodCase{"ShotsOnlyImpliesTheDemo",
                               {"--demo-shots-only", "--screenshot-dir", "/s"},
                               [](const CommandLine& c) {
                                 EXPECT_TRUE(c.demoShotsOnly);
                                 // The arguments hold no --demo; the single stage comes from
                                 // --demo-shots-only alone.
                                 EXPECT_EQ(c.demoStages, 1);
                               }},
                      GoodCase{"ShotsOnlyKeepsTheStageCount",
                               {"--demo", "2", "--demo-shots-only", "--screenshot-dir", "/s"},
                               [](const CommandLine& c) {
                                 EXPECT_TRUE(c.demoShotsOnly);
                                 // The implied single stage must not overwrite a count that was
                                 // given: 2 stays 2.
                                 EXPECT_EQ(c.demoStages, 2);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* named;  // the error names this
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(CommandLine::Parse(GetParam().args, error));
  // The text is looked for anywhere in the message, so the wording around it may change freely.
  EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
}

// The texts are chosen to pin down the reason. '0' is sought with its quotes, so that a stray zero
// elsewhere can't satisfy the row, and the shots-only row expects the name of the option that is
// absent, not of the one that was typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(BadCase{"UnknownOption", {"--fly"}, "--fly"},
                      BadCase{"StrayWord", {"game.json"}, "game.json"},
                      BadCase{"ServerNotHttp", {"--server", "ftp://x"}, "ftp://x"},
                      BadCase{"ServerMissing", {"--server"}, "--server needs"},
                      BadCase{"DemoCountNotANumber", {"--demo", "two"}, "two"},
                      BadCase{"DemoCountZero", {"--demo", "0"}, "'0'"},
                      BadCase{"WindowWithoutX", {"--window", "1280"}, "1280"},
                      BadCase{"WindowTooLarge", {"--window", "99999x10"}, "99999x10"},
                      BadCase{"LanguageTooLong", {"--language", "POL"}, "POL"},
                      BadCase{"ShotsOnlyWithoutFolder", {"--demo-shots-only"}, "--screenshot-dir"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
