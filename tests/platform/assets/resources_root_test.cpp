// Where a program finds its built-in resources when nothing names the folder: next to the
// program or above it, in the layouts the game is run from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/resources.h"

namespace {

namespace fs = std::filesystem;

TEST(ResourcesRoot, FoundAboveTheProgramInEachLayout) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under a fresh temporary folder
    const char* program;               // the program's folder
    const char* expected;              // "" when none is found below the temporary folder
  };
  const Case cases[] = {
      {"a build tree's generated content",
       {"tree/resources", "tree/build/release/content/resources", "tree/build/release/src/app"},
       "tree/build/release/src/app",
       "tree/build/release/content/resources"},
      {"a source tree without a build",
       {"tree/resources", "tree/tools/bin"},
       "tree/tools/bin",
       "tree/resources"},
      {"an installed game",
       {"prefix/bin", "prefix/share/tessaro/resources"},
       "prefix/bin",
       "prefix/share/tessaro/resources"},
      {"a resources folder next to the program", {"game/resources"}, "game", "game/resources"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root =
        fs::temp_directory_path() /
        ("tessaro-resources-root-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + c.name);
    fs::remove_all(root);
    for (const char* f : c.folders) fs::create_directories(root / f);
    const fs::path found = engine::Resources::FindAbove(root / c.program);
    EXPECT_EQ(found, root / c.expected);
    fs::remove_all(root);
  }
}

}  // namespace
