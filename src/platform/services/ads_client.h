// The advertising service client. This game never shows an advertisement: the client
// keeps the identifier and the test flag it was started with, relays what it is asked to
// do to its listener, and displays nothing.
#pragma once

#include <string>

namespace engine {

enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsStarted(const std::string& placementId) = 0;
  virtual void OnAdsFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdsClient {
 public:
  static void Initialize(const std::string& gameId, bool testMode);
  static bool IsInitialized();
  static const std::string& GameId();
  static bool TestMode();
  static void AddListener(AdsListener* listener);
  static void RemoveListener(AdsListener* listener);
  static AdsListener* Listener();
  static void HideBanner();
  static bool BannerHidden();
  // Forget everything (tests).
  static void Reset();
};

// The game-services client: of it the game reads only whether a player is signed in,
// and nobody ever is.
class GameServices {
 public:
  static bool IsSignedIn() { return false; }
};

}  // namespace engine
