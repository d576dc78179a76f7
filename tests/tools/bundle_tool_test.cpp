/*
 * Tests the bundle tool's build, list and verify commands on a small source folder written afresh
 * for each fixture test. Most tests call BundleTool::Run in this process and check its exit code
 * and captured streams; others run the real executable. The parameterised suite builds a good
 * bundle, damages it in one way and expects verify to name the mismatch. Exit codes are told apart
 * throughout: 0 for success, 1 for a failed verification, 2 for a bad command line.
 */
#include "bundle/bundle_tool.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "support/bundle_source.h"
#include "support/temp_folder.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

struct ToolResult {
  int code;
  std::string out;
  std::string err;
};

ToolResult Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = BundleTool::Run(args, out, err);
  return {code, out.str(), err.str()};
}

class BundleToolTest : public ::testing::Test {
 protected:
  // Four files make three assets: the sidecar is not counted but makes A a SpriteAtlas, while kot
  // stays a Texture and lista becomes a TextAsset.
  void SetUp() override {
    test::BundleSource source(folder / "src");
    source.Picture("kot.png", 4, 4, {1, 2, 3, 255})
        .Picture("A.png", 8, 8, {4, 5, 6, 255})
        .AtlasSidecar("A", R"({"sprites": [{"name": "A1", "rect": [0, 0, 4, 4]}]})")
        .Text("lista.txt", "kot|KOT\n");
  }
  // Loaded bundles are unloaded through a static call, so none is left for the next test in this
  // process.
  void TearDown() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  // Only names the path; a test creates the `out` folder itself before it builds.
  std::string Bundle() const { return (folder / "out" / "obrazki").string(); }

  TempFolder folder;
};

TEST_F(BundleToolTest, BuildsListsAndVerifiesABundle) {
  fs::create_directories(folder / "out");
  const ToolResult build = Tool({"build", (folder / "src").string(), Bundle()});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_NE(build.out.find("3 assets"), std::string::npos) << build.out;
  EXPECT_TRUE(fs::exists(Bundle() + ".manifest"));

  const ToolResult list = Tool({"list", Bundle()});
  ASSERT_EQ(list.code, 0) << list.err;
  // Compared whole, so the order, the tabs and the names without file extensions are all part of
  // what the tool must keep.
  EXPECT_EQ(list.out, "A\tSpriteAtlas\nkot\tTexture\nlista\tTextAsset\n");

  const ToolResult verify = Tool({"verify", Bundle()});
  EXPECT_EQ(verify.code, 0) << verify.err;
  EXPECT_NE(verify.out.find("matches its manifest"), std::string::npos);
}

// `tamper` receives the bundle's path, and the manifest lies beside it with ".manifest" added.
// `errorFragment` must appear in what verify writes to its error stream.
struct TamperCase {
  const char* name;
  std::function<void(const std::string& bundle)> tamper;
  const char* errorFragment;
};

// Inherits the fixture, so each case damages its own newly built bundle.
class BundleToolVerifyTest : public BundleToolTest,
                             public ::testing::WithParamInterface<TamperCase> {};

TEST_P(BundleToolVerifyTest, FindsABundleThatDoesNotMatchItsManifest) {
  fs::create_directories(folder / "out");
  // The build has to succeed first; otherwise verify could fail for a reason other than the
  // tampering.
  ASSERT_EQ(Tool({"build", (folder / "src").string(), Bundle()}).code, 0);
  GetParam().tamper(Bundle());
  const ToolResult verify = Tool({"verify", Bundle()});
  EXPECT_EQ(verify.code, 1);
  EXPECT_NE(verify.err.find(GetParam().errorFragment), std::string::npos) << verify.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tampering, BundleToolVerifyTest,
    ::testing::Values(TamperCase{"ChangedByte",
                                 [](const std::string& b) {
                                   std::string bytes = test::ReadFileText(b);
                                   // Flipping the lowest bit is sure to change the byte (0x41
                                   // becomes 0x40) and keeps the file's size, so the damage lies
                                   // in the content alone.
                                   bytes[bytes.size() / 2] =
                                       static_cast<char>(bytes[bytes.size() / 2] ^ 1);
                                   test::WriteFileText(b, bytes);
                                 },
                                 "the manifest says"},
                      TamperCase{"ManifestOfAnotherBundle",
                                 [](const std::string& b) {
                                   std::string m = test::ReadFileText(b + ".manifest");
                                   // The bundle stays intact and only the manifest's asset name
                                   // changes. The 5 is the length of "- kot"; if the manifest had
                                   // no such text, replace would throw.
                                   m.replace(m.find("- kot"), 5, "- pies");
                                   test::WriteFileText(b + ".manifest", m);
                                 },
                                 "differ from the manifest"},
                      TamperCase{"NoManifest",
                                 [](const std::string& b) { fs::remove(b + ".manifest"); },
                                 "no manifest"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two separate processes write to different folders, so neither state kept in memory nor the
// output path may leak into the bytes. The file name is the same in both.
TEST_F(BundleToolTest, TheExecutableBuildsTheSameBytesEveryTime) {
  fs::create_directories(folder / "one");
  fs::create_directories(folder / "two");
  const ToolRun first = RunTool(TESSARO_BUNDLE_PATH, {"build", (folder / "src").string(),
                                                      (folder / "one" / "obrazki").string()});
  const ToolRun second = RunTool(TESSARO_BUNDLE_PATH, {"build", (folder / "src").string(),
                                                       (folder / "two" / "obrazki").string()});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(test::ReadFileText(folder / "one" / "obrazki"),
            test::ReadFileText(folder / "two" / "obrazki"));
  EXPECT_EQ(
      RunTool(TESSARO_BUNDLE_PATH, {"verify", (folder / "one" / "obrazki").string()}).exitCode, 0);
}

TEST(BundleToolCommandLineTest, ABadCommandLineShowsTheUsage) {
  // The three cases are no command at all, a build without its output path, and an unknown command
  // with a plausible number of arguments.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"build", "only-one"}, {"pack", "a", "b"}}) {
    const ToolResult run = Tool(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage: tessaro-bundle"), std::string::npos);
  }
  // Asking for help is not an error, so it exits with 0 instead of 2.
  EXPECT_EQ(RunTool(TESSARO_BUNDLE_PATH, {"--help"}).exitCode, 0);
}

}  // namespace
