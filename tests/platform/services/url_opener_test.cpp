// Opening addresses: which are handed to the desktop's opener, which are refused, and that
// the address reaches the opener as one argument with no shell in between.
#include "platform/services/url_opener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    engine::UrlOpener::SetLauncher({});
    engine::UrlOpener::SetProgram("");
  }

  bool HasWarning(std::string_view fragment) const {
    for (const test::CapturedLog& l : world.logs()) {
      if (l.type == engine::LogType::Warning && l.message.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  test::TestWorld world;
  std::vector<std::vector<std::string>> launched;
};

struct SchemeCase {
  const char* name;
  const char* url;
  bool accepted;
};

TEST_F(UrlOpenerTest, AcceptsOnlyWebAndStoreAddresses) {
  const std::vector<SchemeCase> cases = {
      {"https page", "https://www.example.org/tessaro", true},
      {"http page", "http://example.org", true},
      {"scheme in capitals", "HTTPS://EXAMPLE.ORG/", true},
      {"Google Play app", "market://details?id=org.example.vobo", true},
      {"App Store app", "itms-apps://apps.apple.com/app/id123456", true},
      {"App Store secure", "itms-appss://apps.apple.com/app/id123456", true},
      {"Amazon app", "amzn://apps/android?p=org.example.vobo", true},
      {"local file", "file:///etc/passwd", false},
      {"script", "javascript:alert(1)", false},
      {"inline document", "data:text/html,<b>hi</b>", false},
      {"ftp", "ftp://example.org/file", false},
      {"mail", "mailto:parent@example.org", false},
      {"android intent", "intent://scan/#Intent;scheme=zxing;end", false},
      {"no scheme", "www.example.org", false},
      {"a path", "/usr/bin/xterm", false},
      {"an option", "--help", false},
      {"empty", "", false},
      {"web without host", "https://", false},
      {"web without slashes", "https:example.org", false},
      {"store without rest", "market:", false},
      {"credentials", "https://user:secret@example.org/", false},
      {"blank inside", "https://example.org/a b", false},
      {"line break inside", "https://example.org/\nrm", false},
      {"tab inside", "https://example.org/\t", false},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.name);
    launched.clear();
    EXPECT_EQ(engine::UrlOpener::IsAccepted(c.url), c.accepted);
    const engine::OpenUrlResult r = engine::UrlOpener::Open(c.url);
    if (c.accepted) {
      EXPECT_EQ(r, engine::OpenUrlResult::Opened);
      ASSERT_EQ(launched.size(), 1u);
      EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_EQ(r, engine::OpenUrlResult::Refused);
      EXPECT_TRUE(launched.empty());
    }
  }
}

TEST_F(UrlOpenerTest, ARefusalIsLoggedWithItsSchemeOnly) {
  world.ClearLogs();
  EXPECT_EQ(engine::UrlOpener::Open("file:///home/child/secret.txt"),
            engine::OpenUrlResult::Refused);
  EXPECT_TRUE(HasWarning("UrlOpener: refused an address with the scheme \"file\""));
  EXPECT_FALSE(world.HasLog("secret"));
  EXPECT_EQ(engine::UrlOpener::Open("https://user:hunter2@example.org/"),
            engine::OpenUrlResult::Refused);
  EXPECT_FALSE(world.HasLog("hunter2"));
  EXPECT_EQ(engine::UrlOpener::Open("not an address"), engine::OpenUrlResult::Refused);
  EXPECT_TRUE(HasWarning("UrlOpener: refused an address without a valid scheme"));
}

// A stand-in opener that writes how many arguments it got and the first one.
fs::path WriteRecordingOpener(const fs::path& folder, const fs::path& record) {
  const fs::path script = folder / "record-opener";
  std::ofstream out(script);
  out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
  out.close();
  chmod(script.c_str(), 0755);
  return script;
}

TEST_F(UrlOpenerTest, TheAddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  engine::UrlOpener::SetLauncher({});
  const fs::path record = world.dataDir() / "opened.txt";
  const fs::path marker = world.dataDir() / "pwned";
  engine::UrlOpener::SetProgram(WriteRecordingOpener(world.dataDir(), record).string());
  // Everything a shell would act on, inside one valid address.
  const std::string url = "https://example.org/?a=$(touch%20" + marker.string() + ")&b=`id`;touch" +
                          "${IFS}" + marker.string() + "|x&y>z";
  ASSERT_TRUE(engine::UrlOpener::IsAccepted(url));
  EXPECT_EQ(engine::UrlOpener::Open(url), engine::OpenUrlResult::Opened);
  EXPECT_EQ(engine::UrlOpener::WaitForOpeners(), 1);
  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAFailureNotASuccess) {
  engine::UrlOpener::SetLauncher({});
  engine::UrlOpener::SetProgram((world.dataDir() / "no-such-opener").string());
  world.ClearLogs();
  EXPECT_EQ(engine::UrlOpener::Open("https://example.org/"), engine::OpenUrlResult::Failed);
  bool error = false;
  for (const test::CapturedLog& l : world.logs()) {
    error = error || (l.type == engine::LogType::Error &&
                      l.message.find("UrlOpener: cannot start") != std::string::npos);
  }
  EXPECT_TRUE(error);
  EXPECT_EQ(engine::UrlOpener::WaitForOpeners(), 0);
}

}  // namespace
