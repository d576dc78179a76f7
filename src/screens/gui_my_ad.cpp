/*
 * Shows the advert as a still picture followed by a video, with the background music faded out
 * meanwhile. OnEnable records the time, shows the still and starts preparing the video; the
 * player's prepared event leads to VideoPrepared, which runs PlayVideo at once or after the rest
 * of the minimum still time. OnDisable cancels a pending start, stops playback and fades the music
 * back in. The download button runs separately, as a coroutine behind the parental gate.
 */
#include "screens/gui_my_ad.h"

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/url_opener.h"
#include "platform/video/video_player.h"
#include "screens/gui_parental_gate.h"
#include "screens/link_settings.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_MyAd, GUIplansza) {
  ENGINE_FIELD(videoPlayer);
  ENGINE_FIELD(audioSource);
  ENGINE_FIELD(stillAd);
  ENGINE_FIELD(voboGooglePlayURL);
  ENGINE_FIELD(voboAppleURL);
  ENGINE_FIELD(time);
  ENGINE_METHOD(DownloadVobo);
  ENGINE_METHOD(VideoPrepared);
  ENGINE_METHOD(PlayVideo);
}

// Moves the two handlers to the current videoPlayer. It can be called repeatedly: the same player
// returns early, so handlers are not added twice, and a replaced player loses its old ones through
// the stored tokens.
void GUI_MyAd::Subscribe() {
  if (subscribed_ == videoPlayer) return;
  if (engine::VideoPlayer* old = subscribed_.get()) {
    old->RemoveHandler(preparedToken_);
    old->RemoveHandler(errorToken_);
  }
  subscribed_ = videoPlayer;
  if (!videoPlayer) return;
  // The handlers hold a Ref and test it, since the player may report after this screen is gone.
  engine::Ref<GUI_MyAd> self(this);
  preparedToken_ = videoPlayer->OnPrepareCompleted([self](engine::VideoPlayer&) {
    if (self) self->VideoPrepared();
  });
  errorToken_ = videoPlayer->OnErrorReceived([self](engine::VideoPlayer&, const std::string& why) {
    // The still picture stays; the advert's button still works.
    if (self) engine::Debug::LogWarning("MyAd: the video cannot play: " + why, self->node());
  });
}

void GUI_MyAd::Awake() {
  GUIplansza::Awake();
  Subscribe();
}

void GUI_MyAd::OnEnable() {
  GUIplansza::OnEnable();
  SettingsHost* host = SettingsHost::Get();
  if (host && host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
  if (AudioManager* audio = AudioManager::instance()) {
    audio->Fade("MuzykaBackground", MusicFade, 0);
  }
  if (stillAd) stillAd->SetActive(true);
  // Taken before Prepare, because VideoPrepared measures from it.
  time = engine::Time::time();
  Subscribe();
  if (!videoPlayer) {
    engine::Debug::LogWarning("MyAd: no video player", node());
    return;
  }
  videoPlayer->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
  videoPlayer->EnableAudioTrack(0, true);
  videoPlayer->SetTargetAudioSource(0, audioSource.get());
  videoPlayer->Prepare();
}

void GUI_MyAd::VideoPrepared() {
  // Prepared 0.5 s after showing, the video waits another 1.5 s; prepared after 3 s, it starts at
  // once.
  const float elapsed = engine::Time::time() - time;
  if (elapsed < StillAtLeast) {
    Invoke("PlayVideo", StillAtLeast - elapsed);
  } else {
    // The still has been up long enough already.
    PlayVideo();
  }
}

void GUI_MyAd::PlayVideo() {
  // The prepared event can come after the screen was hidden; playback must not start then.
  if (!node()->activeInHierarchy()) return;
  if (stillAd) stillAd->SetActive(false);
  if (videoPlayer) videoPlayer->Play();
  if (audioSource) audioSource->Play();
}

void GUI_MyAd::OnDisable() {
  CancelInvoke("PlayVideo");
  if (videoPlayer) videoPlayer->Stop();
  if (audioSource) audioSource->Stop();
  if (AudioManager* audio = AudioManager::instance()) {
    audio->Fade("MuzykaBackground", MusicFade, 1);
  }
}

void GUI_MyAd::OnDestroy() {
  if (engine::VideoPlayer* player = subscribed_.get()) {
    player->RemoveHandler(preparedToken_);
    player->RemoveHandler(errorToken_);
  }
}

void GUI_MyAd::DownloadVobo() { StartCoroutine("DownloadVoboCor", DownloadVoboCor()); }

engine::Routine GUI_MyAd::DownloadVoboCor() {
  co_await engine::WaitSeconds{BeforeGate};
  // Lives in the coroutine frame, so it is still there when the gate's answer arrives after the
  // wait.
  bool passed = false;
  co_await GUI_ParentalGate::Protocol(*this, passed);
  if (!passed) co_return;
  // The Android store's address on every platform, as for the rate link.
  const engine::OpenUrlResult result = engine::UrlOpener::Open(
      LinkSettings::AddressOr(voboGooglePlayURL, LinkSettings::VoboGooglePlayKey));
  co_await engine::WaitSeconds{AfterLink};
  // A store page that did not open is not a click: the advert may come again.
  if (result != engine::OpenUrlResult::Opened) co_return;
  Prefs::SetBool(Prefs::MyAdClicked, true);
  Prefs::Save();
}
