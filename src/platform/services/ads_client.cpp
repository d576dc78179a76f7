/*
 * Keeps what the advertising client was told in one static record that its methods read and write;
 * none of them shows anything.
 */
#include "platform/services/ads_client.h"

#include "platform/core/log.h"

namespace engine {

namespace {
struct State {
  bool initialized = false;
  std::string gameId;
  bool testMode = true;
  AdsListener* listener = nullptr;
  bool bannerHidden = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void AdsClient::Initialize(const std::string& gameId, bool testMode) {
  S().initialized = true;
  S().gameId = gameId;
  S().testMode = testMode;
}
bool AdsClient::IsInitialized() { return S().initialized; }
const std::string& AdsClient::GameId() { return S().gameId; }
bool AdsClient::TestMode() { return S().testMode; }
// There is one slot, so a second listener replaces the first. The pointer is not owned.
void AdsClient::AddListener(AdsListener* listener) { S().listener = listener; }
// Removing a listener that has since been replaced leaves the newer one in place.
void AdsClient::RemoveListener(AdsListener* listener) {
  if (S().listener == listener) S().listener = nullptr;
}
AdsListener* AdsClient::Listener() { return S().listener; }
void AdsClient::HideBanner() { S().bannerHidden = true; }
bool AdsClient::BannerHidden() { return S().bannerHidden; }
void AdsClient::Reset() { S() = State{}; }

}  // namespace engine
