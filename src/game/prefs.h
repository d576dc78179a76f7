// The game's saved settings and counters, over the engine's preference store. Missing
// values read as 0, false or no string, so the game never has to check first. Changes are
// kept in memory until Save(); a failed save is logged and the game carries on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Prefs {
 public:
  // The keys as they are spelled in players' preference files, "Gama" and the three lower
  // camel case ones (rateClicked, likeUsed, muted) included: a renamed key would read as
  // missing and reset that setting.
  static constexpr const char* Lang = "Lang";
  static constexpr const char* Score = "Score";
  static constexpr const char* GoldBoxes = "GoldBoxes";
  static constexpr const char* MusicMuted = "MusicMuted";
  static constexpr const char* VoiceOverMuted = "VoiceOverMuted";
  static constexpr const char* ChangingLanguage = "ChangingLanguage";
  static constexpr const char* RunDebuggerOnGamaAwake = "RunDebuggerOnGamaAwake";
  static constexpr const char* RateClicked = "rateClicked";
  static constexpr const char* LikeUsed = "likeUsed";
  static constexpr const char* Muted = "muted";
  static constexpr const char* MyAdClicked = "MyAdClicked";
  static constexpr const char* GamesPlayed = "GamesPlayed";
  static constexpr const char* TutorialPassed = "TutorialPassed";
  static constexpr const char* Highscore = "Highscore";
  static constexpr const char* Diamonds = "Diamonds";
  static constexpr const char* CurrentBall = "CurrentBall";
  static constexpr const char* Version = "Version";
  static constexpr const char* GPGLoggedIn = "GPGLoggedIn";
  static constexpr const char* ScreenshotCounter = "ScreenshotCounter";

  Prefs() = delete;

  // 0 when the key is missing or holds another kind of value.
  static int GetInt(std::string_view name);
  // No string (not an empty one) when the key is missing or holds another kind of value.
  static std::optional<std::string> GetString(std::string_view name);
  // false when the key is missing or holds another kind of value.
  static bool GetBool(std::string_view name);
  static bool HasKey(std::string_view name);

  static void SetInt(std::string_view name, int value);
  static void SetString(std::string_view name, std::string_view value);
  static void SetBool(std::string_view name, bool value);
  // Adds to an integer that is already there; a missing key stays missing (a counter
  // starts only once the game has set it). Stops at the int range instead of wrapping, so
  // a counter never turns negative.
  static void AddInt(std::string_view name, int value);

  // Writes every pending change to the preferences file; failures go to the log.
  static void Save();
  // The same in the middle of play: kept when the game is killed or crashes a moment
  // later, without waiting for the disk on the frame (a power cut may lose it until the
  // next Save()).
  static void SaveDuringPlay();
  // Removes every key (written by the next Save()).
  static void DeleteAll();
};
