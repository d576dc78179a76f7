// A file that takes line after line stays within its limit: the newest lines are kept in
// it and in the one older file, none of them lost or out of order, and nothing older.
#include "platform/store/bounded_file.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::BoundedFile;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct GrowthCase {
  const char* name;
  std::uintmax_t limit;
  std::vector<std::size_t> lengths;  // of the lines, repeated until `lines` are written
  int lines;
};

class BoundedFileGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(BoundedFileGrowth, KeepsTheNewestLinesWithinTwiceTheLimit) {
  const GrowthCase& c = GetParam();
  TempFolder folder;
  const fs::path file = folder / "sub" / "log.txt";
  std::string all;  // every line written, in order
  for (int i = 0; i < c.lines; ++i) {
    std::string line = std::to_string(i) + ":";
    line.resize(std::max(line.size(), c.lengths[static_cast<std::size_t>(i) % c.lengths.size()]),
                'a' + static_cast<char>(i % 26));
    ASSERT_TRUE(BoundedFile::AppendLine(file, line, c.limit));
    all += line + "\n";

    const std::string current = ReadFile(file);
    const std::string older = ReadFile(BoundedFile::Older(file));
    SCOPED_TRACE("after line " + std::to_string(i));
    // A line longer than the limit is the one thing that may stand alone past it.
    if (line.size() + 1 <= c.limit) {
      ASSERT_LE(current.size(), c.limit);
    }
    ASSERT_TRUE(current.ends_with(line + "\n"));
    // The two files together are the end of everything written: nothing lost in between.
    const std::string kept = older + current;
    ASSERT_TRUE(all.ends_with(kept));
    // And only the newest: the older file is one generation, not a growing archive.
    ASSERT_LE(older.size(), std::max<std::uintmax_t>(c.limit, line.size() + 1) + 64);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BoundedFileGrowth,
    ::testing::Values(GrowthCase{"ShortLinesNeverReachTheLimit", 10000, {10}, 50},
                      GrowthCase{"EvenLines", 100, {9}, 60},
                      GrowthCase{"MixedLengths", 256, {3, 40, 120, 7}, 200},
                      GrowthCase{"LinesExactlyFillingIt", 30, {9}, 20},
                      GrowthCase{"ALineLongerThanTheLimit", 50, {10, 80, 10}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedFile, AFileThatCannotBeWrittenSaysSo) {
  TempFolder folder;
  const fs::path blocker = folder / "file";
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(BoundedFile::AppendLine(blocker / "log.txt", "line", 100));
}

}  // namespace
