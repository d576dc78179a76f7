/*
 * Checks which folder each path getter answers for a given environment. Every case sets an XDG
 * variable and HOME, sets an override, compares the getter's answer and then clears the override,
 * and it does so for each row of the folder table. Environment and override belong to the whole
 * process, so each pass undoes both before the next one starts.
 */
#include "platform/store/paths.h"

#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::Paths;

// Sets an environment variable (or unsets it, for nullopt) and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive setenv or unsetenv. A variable that was unset leaves `previous`
    // empty, and the destructor then unsets it again.
    if (const char* old = getenv(name)) previous = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous) {
      setenv(name, previous->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object, as the string literals used
  // here do.
  const char* name;
  std::optional<std::string> previous;
};

struct FolderCase {
  const char* name;
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  std::string overridePath;
  std::string expected;
};

struct Folder {
  const char* name;
  const char* xdgVariable;
  const char* homeFallback;
  std::function<std::filesystem::path()> get;
  std::function<void(const std::filesystem::path&)> set;
};

const Folder kFolders[] = {
    {"PersistentData", "XDG_DATA_HOME", "/home/ola/.local/share/tessaro", Paths::PersistentDataPath,
     Paths::SetPersistentDataPath},
    {"Cache", "XDG_CACHE_HOME", "/home/ola/.cache/tessaro", Paths::CachePath, Paths::SetCachePath},
};

class PathsTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PathsTest, FollowsTheXdgFoldersUnlessOverridden) {
  const FolderCase& c = GetParam();
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.name);
    ScopedEnv xdg(folder.xdgVariable, c.xdg);
    ScopedEnv home("HOME", c.home);
    folder.set(c.overridePath);
    // With XDG_CACHE_HOME unset, for example, the empty expectation becomes
    // /home/ola/.cache/tessaro.
    std::string expected = c.expected.empty() ? folder.homeFallback : c.expected;
    EXPECT_EQ(folder.get(), std::filesystem::path(expected));
    // An empty path means no override; one left behind would decide the answers of later cases.
    folder.set({});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, PathsTest,
    ::testing::Values(
        FolderCase{"XdgVariableSet", "/xdg", "/home/ola", "", "/xdg/tessaro"},
        // An empty string below means the folder's own fallback under HOME.
        FolderCase{"XdgVariableUnset", std::nullopt, "/home/ola", "", ""},
        FolderCase{"XdgVariableEmpty", "", "/home/ola", "", ""},
        // Relative XDG values are to be ignored, not resolved against the working folder.
        FolderCase{"XdgVariableRelative", "relative/dir", "/home/ola", "", ""},
        FolderCase{"OverrideWins", "/xdg", "/home/ola", "/tmp/test-data", "/tmp/test-data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
