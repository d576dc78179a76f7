// The player's preferences (language, scores, sound switches, ...): integers, strings and
// booleans under string keys in one SQLite file. Changes stay in memory until Save(),
// which writes all of them in one transaction, so a crash loses only what was not saved
// and never leaves half of a save behind. A damaged file is moved aside (the player keeps
// it for a bug report) and the game carries on with defaults.
//
// Main thread only, like the rest of the game's state.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  // What happened when the file was opened.
  enum class OpenState {
    Opened,       // an existing preferences file
    Created,      // there was no file (or an empty one); a new one was made
    Recovered,    // the file was damaged, moved aside, and a new one was made
    Unavailable,  // no file could be opened; values live in memory and Save() fails
  };

  struct [[nodiscard]] SaveResult {
    bool ok = true;
    std::string error;  // why the save failed, naming the file; empty when ok
    explicit operator bool() const { return ok; }
  };

  // Opens (or creates, with any missing parent folders) the file at `path`. Never fails:
  // problems are logged through Debug::LogError and the store starts empty.
  explicit PreferenceStore(std::filesystem::path path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  const std::filesystem::path& Path() const;
  OpenState State() const;
  // Where a damaged file was moved to ("prefs.db.damaged-20250131-174502" next to it);
  // empty unless State() is Recovered.
  const std::filesystem::path& SetAsidePath() const;

  // Reads see changes not saved yet. A key holds one kind of value at a time; reading it
  // as another kind gives nothing, as if the key were missing (setting it as another kind
  // replaces the value and its kind).
  std::optional<int> GetInt(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void SetBool(std::string_view key, bool value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // How far a save must have gone when Save() returns.
  enum class Durability {
    // Synced to the disk: kept through a power cut too (~0.4 ms here, more on a phone's
    // flash memory).
    PowerCut,
    // Handed to the system without waiting for the disk: kept when the game is killed or
    // crashes, and never half written, but a power cut may take it back to an earlier
    // save. The next PowerCut save syncs it along with its own values.
    Crash,
  };

  // Writes every change since the last successful save in one transaction; when it
  // fails nothing is written and the changes stay pending for the next try.
  SaveResult Save(Durability durability = Durability::PowerCut);

  // The store the game uses: <persistent data folder>/prefs.db, opened on first use.
  static PreferenceStore& Default();
  // Replaces the game's store; nullptr closes it, and the next Default() opens the file
  // under the persistent data folder as it is then (tests point that at a temp folder).
  static void SetDefault(std::unique_ptr<PreferenceStore> store);
  static std::filesystem::path DefaultPath();

  static constexpr const char* kFileName = "prefs.db";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
