// The in-house advertisement "MyAd": a still picture of the maker's other app Vobo, then
// its video, and a button to its store page behind the parental gate.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/video/video_player.h"
#include "screens/gui_plansza.h"

class GUI_MyAd : public GUIplansza {
  ENGINE_COMPONENT(GUI_MyAd)

 public:
  // The still stays at least this long after the screen appears, seconds of game time.
  static constexpr float StillAtLeast = 2;
  // Seconds of the music fades around the advert.
  static constexpr float MusicFade = 0.4f;
  // Seconds before the gate, so the button's own click is heard, and after the link.
  static constexpr float BeforeGate = 0.2f;
  static constexpr float AfterLink = 1;

  engine::Ref<engine::VideoPlayer> videoPlayer;  // its address set by the language switch
  engine::Ref<engine::AudioSource> audioSource;  // the video's sound
  engine::Ref<engine::Node> stillAd;             // shown until the video runs
  // Vobo's store pages; empty in the content takes data/settings.json's.
  std::string voboGooglePlayURL;
  std::string voboAppleURL;
  float time = 0;  // game time, seconds, at which the screen was last shown

  // Bound to the advert's button.
  void DownloadVobo();
  engine::Routine DownloadVoboCor();
  // The video reported that it can play.
  void VideoPrepared();
  void PlayVideo();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();

  engine::Ref<engine::VideoPlayer> subscribed_;
  std::uint64_t preparedToken_ = 0;
  std::uint64_t errorToken_ = 0;
};
