#include "platform/services/share_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::ShareSheet;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets (or, with nullptr, clears) an environment variable for one test.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Env() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

class ShareSheetTest : public ::testing::Test {
 protected:
  ShareSheetTest() {
    world.NewScene();
    home = world.dataDir() / "home";
    fs::create_directories(home);
    picture = world.dataDir() / "ScreenShot.jpg";
    std::ofstream(picture, std::ios::binary) << "\xFF\xD8 not really a jpeg \xFF\xD9";
  }
  ~ShareSheetTest() override { ShareSheet::SetLauncher(nullptr); }

  void RecordLaunches() {
    ShareSheet::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
      launched.push_back(argv);
      return true;
    });
  }

  test::TestWorld world;
  fs::path home;
  fs::path picture;
  std::vector<std::vector<std::string>> launched;
};

TEST_F(ShareSheetTest, ThePicturesFolderFollowsTheDesktopsSettings) {
  Env h("HOME", home.c_str());
  Env config("XDG_CONFIG_HOME", (home / ".config").c_str());
  fs::create_directories(home / ".config");
  struct Case {
    const char* name;
    const char* env;       // XDG_PICTURES_DIR, or none
    const char* userDirs;  // the line in user-dirs.dirs, or none
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"Default", nullptr, nullptr, home / "Pictures"},
      {"UserDirs", nullptr, "XDG_PICTURES_DIR=\"$HOME/Obrazy\"", home / "Obrazy"},
      {"UserDirsAbsolute", nullptr, "XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
      {"Environment", "/data/zdjecia", "XDG_PICTURES_DIR=\"$HOME/Obrazy\"", "/data/zdjecia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env pictures("XDG_PICTURES_DIR", c.env);
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs)
      std::ofstream(home / ".config" / "user-dirs.dirs")
          << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
          << c.userDirs << "\n";
    EXPECT_EQ(ShareSheet::PicturesFolder(), c.expected);
  }
}

TEST_F(ShareSheetTest, SavesPictureAndTextSideBySideThenOpensTheFolder) {
  Env pictures("XDG_PICTURES_DIR", (home / "Pictures").c_str());
  RecordLaunches();
  const ShareSheet::Result r =
      ShareSheet::Share({picture, "Tessaro", "Mam 42 punkty!\nLink: \nhttps://play.example"});
  ASSERT_TRUE(r.saved) << r.error;
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.folder, home / "Pictures" / "Tessaro");
  EXPECT_EQ(r.picture.parent_path(), r.folder);
  EXPECT_EQ(r.textFile.parent_path(), r.folder);
  EXPECT_EQ(r.picture.stem(), r.textFile.stem());
  EXPECT_EQ(r.picture.extension(), ".jpg");
  EXPECT_EQ(ReadText(r.picture), ReadText(picture));
  EXPECT_EQ(ReadText(r.textFile), "Tessaro\n\nMam 42 punkty!\nLink: \nhttps://play.example\n");
  // The opener gets the folder as one argument: no shell ever sees the path.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", r.folder.string()}));
  // A second share in the same second keeps the first.
  const ShareSheet::Result again = ShareSheet::Share({picture, "Tessaro", "drugi"});
  ASSERT_TRUE(again.saved);
  EXPECT_NE(again.textFile, r.textFile);
  EXPECT_EQ(ReadText(r.textFile).find("drugi"), std::string::npos);
}

TEST_F(ShareSheetTest, APathWithShellCharactersIsJustAName) {
  const fs::path odd = home / "a b;$(touch x)'\"";
  Env pictures("XDG_PICTURES_DIR", odd.c_str());
  RecordLaunches();
  const ShareSheet::Result r = ShareSheet::Share({picture, "S", "T"});
  ASSERT_TRUE(r.saved) << r.error;
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0][1], (odd / "Tessaro").string());
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(ShareSheetTest, WithoutAnOpenerTheLogSaysWhereTheyWent) {
  Env pictures("XDG_PICTURES_DIR", (home / "Pictures").c_str());
  const fs::path emptyBin = world.dataDir() / "bin";
  fs::create_directories(emptyBin);
  Env path("PATH", emptyBin.c_str());  // the real launcher finds no xdg-open
  const ShareSheet::Result r = ShareSheet::Share({picture, "Tessaro", "tekst"});
  ASSERT_TRUE(r.saved) << r.error;
  EXPECT_FALSE(r.opened);
  EXPECT_NE(r.error.find("xdg-open"), std::string::npos);
  EXPECT_TRUE(world.HasLog(r.picture.string()));
  EXPECT_TRUE(world.HasLog(r.textFile.string()));
  EXPECT_TRUE(fs::exists(r.textFile));
}

TEST_F(ShareSheetTest, AMissingPictureIsAnErrorAndNothingOpens) {
  Env pictures("XDG_PICTURES_DIR", (home / "Pictures").c_str());
  RecordLaunches();
  const ShareSheet::Result r = ShareSheet::Share({world.dataDir() / "none.jpg", "S", "T"});
  EXPECT_FALSE(r.saved);
  EXPECT_FALSE(r.opened);
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(world.HasLog("Share: "));
}

TEST_F(ShareSheetTest, TextAloneIsSavedWithoutAPicture) {
  Env pictures("XDG_PICTURES_DIR", (home / "Pictures").c_str());
  RecordLaunches();
  const ShareSheet::Result r = ShareSheet::Share({{}, "S", "T"});
  ASSERT_TRUE(r.saved) << r.error;
  EXPECT_TRUE(r.picture.empty());
  EXPECT_EQ(ReadText(r.textFile), "S\n\nT\n");
}

}  // namespace
