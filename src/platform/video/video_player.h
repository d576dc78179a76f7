// A video player on a node: a source address (a file, file:// or http(s), or a name that
// the installed resolver turns into one), Prepare (which reports through prepareCompleted
// or errorReceived, never in the frame it was asked), Play, Pause and Stop, looping, and
// the time. Pictures are decoded with FFmpeg on game time, one per frame as the time
// reaches it, into the player's texture, which a raw image or a target texture shows; the
// sound track is decoded whole into a clip on the target audio source. An http(s) source
// is downloaded first (certificates verified) into the cache folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/texture.h"
#include "platform/ui/raw_image.h"

namespace engine {

class VideoDecoder;
class WebRequest;

enum class VideoAudioOutputMode { None = 0, AudioSource = 1, Direct = 2 };
// Where the pictures go: only texture() (APIOnly), into targetTexture, or shown by
// targetRawImage.
enum class VideoRenderMode { APIOnly = 0, TargetTexture = 1, RawImage = 2 };

class VideoPlayer : public Component {
  ENGINE_COMPONENT(VideoPlayer)

 public:
  using EventHandler = std::function<void(VideoPlayer&)>;
  using ErrorHandler = std::function<void(VideoPlayer&, const std::string& message)>;
  // Turns a source that is neither a path nor an address into one ("Vobo-EN.mp4" into
  // the content server's address of it). None installed: such a source is a path.
  using UrlResolver = std::function<std::string(const std::string& url)>;

  std::string url;
  bool playOnAwake = false;
  bool isLooping = false;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
  Ref<AudioSource> targetAudioSource;  // track 0's sound
  VideoRenderMode renderMode = VideoRenderMode::RawImage;
  Ref<Texture> targetTexture;    // TargetTexture: resized to the video and overwritten
  Ref<RawImage> targetRawImage;  // RawImage: shows texture()

  static void SetUrlResolver(UrlResolver resolver);

  // Subscriptions; the token removes one.
  std::uint64_t OnPrepareCompleted(EventHandler handler);
  std::uint64_t OnErrorReceived(ErrorHandler handler);
  // Each time the end is reached: before going round again, or when it stops.
  std::uint64_t OnLoopPointReached(EventHandler handler);
  void RemoveHandler(std::uint64_t token);

  void Prepare();
  void Play();
  void Pause();
  // Stops, goes back to the start and lets the decoder go; Play prepares again.
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  // Seconds into the video.
  double time() const { return time_; }
  // Seconds; 0 before it is prepared.
  double length() const;
  int width() const;
  int height() const;
  double frameRate() const;
  // Frames shown since the start (or the last loop); 0 before the first picture.
  std::int64_t frame() const { return frame_; }
  // The picture now shown; null before the video is prepared.
  Texture* texture() const { return frameTexture_.get(); }
  // The sound track's clip on the target source; null without one.
  AudioClip* audioClip() const { return clip_.get(); }

  void EnableAudioTrack(int track, bool enabled);
  bool IsAudioTrackEnabled(int track) const;
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;

  VideoPlayer();
  ~VideoPlayer() override;

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Fail(const std::string& message);
  void Fire(const std::vector<std::pair<std::uint64_t, EventHandler>>& handlers);
  // The source as a local file: resolved, or downloaded by the running request.
  void BeginPrepare();
  void FinishPrepare(const std::filesystem::path& file);
  void ShowCurrentFrame();
  // Shows every frame whose time has come; at the end loops or stops.
  void Advance();
  void StartSound();
  void Close();

  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playAfterPrepare_ = false;
  bool audioTrack0_ = true;
  bool pendingFrame_ = false;  // decoded, waiting for its time
  bool ended_ = false;         // no frame left
  double time_ = 0;
  std::int64_t frame_ = 0;
  std::unique_ptr<VideoDecoder> decoder_;
  std::unique_ptr<WebRequest> download_;
  std::filesystem::path downloaded_;  // the last downloaded file
  std::string downloadedUrl_;
  std::unique_ptr<Texture> frameTexture_;
  std::unique_ptr<AudioClip> clip_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t nextToken_ = 0;
  std::vector<std::pair<std::uint64_t, EventHandler>> preparedHandlers_;
  std::vector<std::pair<std::uint64_t, ErrorHandler>> errorHandlers_;
  std::vector<std::pair<std::uint64_t, EventHandler>> loopHandlers_;
};

}  // namespace engine
