// A video player on a node: a source address, Prepare (which reports through
// prepareCompleted or errorReceived), Play, Pause and Stop, and the audio track routed to
// an audio source. This build has no video decoder yet, so every Prepare ends in
// errorReceived (on the next frame, as a real decode would report) and nothing plays;
// code written against it handles the failure the same way it would a broken file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {

enum class VideoAudioOutputMode { None = 0, AudioSource = 1, Direct = 2 };

class VideoPlayer : public Component {
  ENGINE_COMPONENT(VideoPlayer)

 public:
  using EventHandler = std::function<void(VideoPlayer&)>;
  using ErrorHandler = std::function<void(VideoPlayer&, const std::string& message)>;

  std::string url;
  bool playOnAwake = false;
  bool isLooping = false;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
  Ref<AudioSource> targetAudioSource;  // track 0's sound

  // Subscriptions; the token removes one.
  std::uint64_t OnPrepareCompleted(EventHandler handler);
  std::uint64_t OnErrorReceived(ErrorHandler handler);
  void RemoveHandler(std::uint64_t token);

  void Prepare();
  void Play();
  void Pause();
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  double time() const { return 0; }

  void EnableAudioTrack(int track, bool enabled);
  bool IsAudioTrackEnabled(int track) const;
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;

  void OnEnable() override;
  void Update() override;

 private:
  void Fail(const std::string& message);

  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playAfterPrepare_ = false;
  bool audioTrack0_ = true;
  std::uint64_t nextToken_ = 0;
  std::vector<std::pair<std::uint64_t, EventHandler>> preparedHandlers_;
  std::vector<std::pair<std::uint64_t, ErrorHandler>> errorHandlers_;
};

}  // namespace engine
