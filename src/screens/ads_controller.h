// The advertising facade. No advertisement is ever shown: every request completes at once
// with "finished", so the stage flow goes straight on.
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/singleton.h"
#include "platform/core/type_info.h"
#include "platform/services/ads_client.h"

class AdsNetwork;

class AdsController : public engine::Component {
  ENGINE_COMPONENT(AdsController)

 public:
  using Callback = std::function<void()>;

  static AdsController* instance();

  // May be unset; ProviderNode then yields null.
  engine::Ref<AdsNetwork> adsNetwork;
  // One slot per outcome, shared by both kinds of request: a new request overwrites all three, and
  // OnDestroy empties them.
  Callback onFinishedAds;
  Callback onSkippedAds;
  Callback onFailedAds;
  // Set at the start of a rewarded request and cleared once its callback has returned;
  // interstitial requests do not set it.
  bool isRewardedVideoShowing = false;

  void Start() override;
  void OnDestroy() override;

  void ShowRewardedVideoAd(const std::string& placementId, Callback onFinishedCallback,
                           Callback onSkippedCallback, Callback onFailedCallback);
  void ShowInterstitialAd(const std::string& placementId, Callback onFinishedCallback,
                          Callback onSkippedCallback, Callback onFailedCallback);
  // Picks the callback by result and runs it at most once per call; an empty callback is skipped.
  void OnAdsDidFinish(const std::string& placementId, engine::ShowResult showResult,
                      engine::Node* provider);
  void ShowBanner();
  void HideBanner();

 private:
  engine::Node* ProviderNode() const;
};
