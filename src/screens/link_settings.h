// The outward links' settings from data/settings.json: the pages the links open and how
// long a solved parental gate stays open. Read when asked, so a changed file counts.
#pragma once

#include <string>
#include <string_view>

class LinkSettings {
 public:
  // Keys of data/settings.json.
  static constexpr const char* MaxUnlockTimeKey = "parentalGateMaxUnlockTime";  // seconds
  static constexpr const char* SocialPageKey = "socialPageURL";                 // the maker's page
  static constexpr const char* DeveloperPageKey = "developerPageURL";  // in the Android store
  static constexpr const char* RateGooglePlayKey = "rateGooglePlayURL";
  static constexpr const char* RateAppleKey = "rateAppleURL";
  static constexpr const char* VoboGooglePlayKey = "voboGooglePlayURL";
  static constexpr const char* VoboAppleKey = "voboAppleURL";

  LinkSettings() = delete;

  // The text under `key`, or empty (with a warning) when the file or the key is missing.
  static std::string Address(std::string_view key);
  // The gate's open window in seconds; `fallback` when not set or not a number >= 0.
  static float MaxUnlockTime(float fallback);
  // `contentValue` when the content set one, else the settings' address under `key`.
  static std::string AddressOr(const std::string& contentValue, std::string_view key);
};
