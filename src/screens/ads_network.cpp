#include "screens/ads_network.h"

#include "platform/core/log.h"
#include "screens/ads_controller.h"

ENGINE_REGISTER(AdsNetwork, engine::Component) {
  ENGINE_FIELD(gameID);
  ENGINE_FIELD(testMode);
}

void AdsNetwork::Start() {
  engine::AdsClient::Initialize(gameID, testMode);
  engine::AdsClient::AddListener(this);
}

void AdsNetwork::OnDestroy() {
  engine::Debug::Log("DestroyAdController");
  engine::AdsClient::RemoveListener(this);
}

void AdsNetwork::OnAdsReady(const std::string&) {}

void AdsNetwork::OnAdsError(const std::string& message) { engine::Debug::LogWarning(message); }

void AdsNetwork::OnAdsStarted(const std::string& placementId) {
  engine::Debug::Log(placementId + ": reklama sie pokazala");
}

void AdsNetwork::OnAdsFinished(const std::string& placementId, engine::ShowResult result) {
  if (AdsController* ads = AdsController::instance())
    ads->OnAdsDidFinish(placementId, result, node());
}
