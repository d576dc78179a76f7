// Starts the advertising service client with the game's identifier and relays its
// notifications to the advertising facade.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/services/ads_client.h"

class AdsNetwork : public engine::Component, public engine::AdsListener {
  ENGINE_COMPONENT(AdsNetwork)

 public:
  // The game's identifier at the ads service; left empty in the content, it and testMode
  // come from data/settings.json ("adsGameId", "adsTestMode").
  std::string gameID;
  bool testMode = true;

  void Start() override;
  void OnDestroy() override;

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsStarted(const std::string& placementId) override;
  void OnAdsFinished(const std::string& placementId, engine::ShowResult result) override;
};
