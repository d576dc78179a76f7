/*
 * Takes rewarded-video and interstitial requests and answers each one synchronously through
 * OnAdsDidFinish. A request stores its three callbacks in the component, then reports Finished
 * itself, so the finished callback has run before the Show method returns. AdsNetwork can enter
 * OnAdsDidFinish too, when the service client reports a result, and then the callbacks stored last
 * are the ones used.
 */
#include "screens/ads_controller.h"

#include "platform/core/log.h"
#include "screens/ads_network.h"

using engine::ShowResult;

ENGINE_REGISTER(AdsController, engine::Component) {
  ENGINE_FIELD(adsNetwork);
  ENGINE_METHOD(ShowBanner);
  ENGINE_METHOD(HideBanner);
}

// Callers should test the result for null, as AdsNetwork does.
AdsController* AdsController::instance() {
  static engine::SingletonRef<AdsController> ref;
  return ref.Get();
}

void AdsController::Start() { isRewardedVideoShowing = false; }

void AdsController::OnDestroy() {
  onFinishedAds = nullptr;
  onSkippedAds = nullptr;
  onFailedAds = nullptr;
}

engine::Node* AdsController::ProviderNode() const {
  return adsNetwork ? adsNetwork->node() : nullptr;
}

void AdsController::ShowRewardedVideoAd(const std::string& placementId, Callback f, Callback s,
                                        Callback e) {
  engine::Debug::Log("AdsController.ShowRewardedVideoAd: " + placementId, node());
  onFinishedAds = std::move(f);
  onSkippedAds = std::move(s);
  onFailedAds = std::move(e);
  // Set before OnAdsDidFinish, which clears it after the callback, so the callback still sees
  // true.
  isRewardedVideoShowing = true;
  OnAdsDidFinish(placementId, ShowResult::Finished, ProviderNode());
}

void AdsController::ShowInterstitialAd(const std::string& placementId, Callback f, Callback s,
                                       Callback e) {
  engine::Debug::Log("AdsController.ShowInsterstatialAd: " + placementId, node());
  onFinishedAds = std::move(f);
  onSkippedAds = std::move(s);
  onFailedAds = std::move(e);
  OnAdsDidFinish(placementId, ShowResult::Finished, ProviderNode());
}

void AdsController::OnAdsDidFinish(const std::string& placementId, ShowResult showResult,
                                   engine::Node* /*provider*/) {
  // A copy: the callback may start the next request, which replaces the stored ones.
  Callback run;
  // A value outside these three cases leaves run empty, and no callback is called.
  switch (showResult) {
    case ShowResult::Failed:
      engine::Debug::LogWarning(placementId + ": The ad did not finish due to an error. " +
                                std::string("Failed"));
      run = onFailedAds;
      break;
    case ShowResult::Skipped:
      engine::Debug::Log(placementId + ": ad skipped");
      run = onSkippedAds;
      break;
    case ShowResult::Finished:
      engine::Debug::Log(placementId + ": ad successfully shown and finished.");
      run = onFinishedAds;
      break;
  }
  // The callback may destroy this component, so the flag is written only if the Ref still resolves
  // afterwards.
  engine::Ref<AdsController> self(this);
  if (run) run();
  if (self) isRewardedVideoShowing = false;
}

void AdsController::ShowBanner() {}

void AdsController::HideBanner() { engine::AdsClient::HideBanner(); }
