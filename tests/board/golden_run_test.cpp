// A golden run: one word spelled by a scripted finger with a fixed seed gives the same log
// lines and the same cube positions every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/kostka.h"
#include "board/play_fixture.h"
#include "board/pole.h"

namespace play {
namespace {

struct Outcome {
  std::vector<std::string> logs;
  std::vector<engine::Vector3> cubes;  // where each cube lay when the row was solved
};

Outcome PlayOneWord() {
  Outcome out;
  PlayBoard b;
  b.Init();
  if (::testing::Test::HasFatalFailure()) return out;
  b.StartWord({.etap = 3, .losowychKostek = 2, .slowa = {{"kot", "KOT"}, {"kot", "TOK"}}});
  b.DragInto(b.Cube("K"), b.Field(0));
  b.DragInto(b.Cube("O"), b.Field(1));
  b.DragInto(b.Cube("T"), b.Field(2));
  for (Kostka* k : b.Cubes()) out.cubes.push_back(k ? k->node()->position() : engine::Vector3(-99));
  b.world.RunUntil([&] { return b.world.HasLog("WYRAZ: [kot] TOK"); }, 30);
  out.logs = b.world.Messages();
  return out;
}

TEST(GoldenRun, TheSameSeedAndTouchesGiveTheSameRun) {
  const Outcome first = PlayOneWord();
  ASSERT_FALSE(HasFatalFailure());
  const Outcome second = PlayOneWord();
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_EQ(first.logs, second.logs);
  ASSERT_EQ(first.cubes.size(), 5u);
  ASSERT_EQ(first.cubes.size(), second.cubes.size());
  for (std::size_t i = 0; i < first.cubes.size(); ++i) {
    EXPECT_EQ(first.cubes[i].x, second.cubes[i].x) << i;
    EXPECT_EQ(first.cubes[i].y, second.cubes[i].y) << i;
    EXPECT_EQ(first.cubes[i].z, second.cubes[i].z) << i;
  }
  // The run itself is the game's: the word solved, scored and followed by the next one.
  int solved = 0;
  for (const std::string& l : first.logs) solved += l == "ulozone=KOT, SUKCES!!!";
  EXPECT_EQ(solved, 1);
}

}  // namespace
}  // namespace play
