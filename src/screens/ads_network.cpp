/*
 * Connects the ads service client to AdsController. Start settles the identifier and test mode,
 * initializes the client with them and registers this component as a listener. From then on a
 * finished advert goes through OnAdsFinished to AdsController, while errors and starts are only
 * logged. OnDestroy ends the registration.
 */
#include "screens/ads_network.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/assets/content_folder.h"
#include "platform/core/log.h"
#include "screens/ads_controller.h"

ENGINE_REGISTER(AdsNetwork, engine::Component) {
  ENGINE_FIELD(gameID);
  ENGINE_FIELD(testMode);
}

namespace {

// Fills an identifier the content left empty from the settings file ("adsGameId",
// "adsTestMode"); a missing or broken file leaves both as they are.
void FillFromSettings(std::string& gameID, bool& testMode) {
  std::ifstream in(engine::ContentFolder::Root() / "settings.json", std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, malformed text gives a discarded value, which the is_object test below
  // rejects.
  const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
  if (!settings.is_object()) return;
  // The two keys are independent and a value of the wrong type is ignored: {"adsTestMode": false}
  // alone changes testMode and leaves gameID empty.
  if (auto id = settings.find("adsGameId"); id != settings.end() && id->is_string())
    gameID = id->get<std::string>();
  if (auto test = settings.find("adsTestMode"); test != settings.end() && test->is_boolean())
    testMode = test->get<bool>();
}

}  // namespace

void AdsNetwork::Start() {
  // An identifier set in the content keeps the content's testMode too, as the file is not read
  // then.
  if (gameID.empty()) FillFromSettings(gameID, testMode);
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
