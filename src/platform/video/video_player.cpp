#include "platform/video/video_player.h"

#include "platform/core/log.h"

namespace engine {

ENGINE_REGISTER(VideoPlayer, Component) {
  ENGINE_FIELD(url);
  ENGINE_FIELD(playOnAwake);
  ENGINE_FIELD(isLooping);
  ENGINE_FIELD(audioOutputMode);
  ENGINE_FIELD(targetAudioSource);
  ENGINE_METHOD(Prepare);
  ENGINE_METHOD(Play);
  ENGINE_METHOD(Pause);
  ENGINE_METHOD(Stop);
}

std::uint64_t VideoPlayer::OnPrepareCompleted(EventHandler handler) {
  preparedHandlers_.emplace_back(++nextToken_, std::move(handler));
  return nextToken_;
}

std::uint64_t VideoPlayer::OnErrorReceived(ErrorHandler handler) {
  errorHandlers_.emplace_back(++nextToken_, std::move(handler));
  return nextToken_;
}

void VideoPlayer::RemoveHandler(std::uint64_t token) {
  std::erase_if(preparedHandlers_, [token](const auto& h) { return h.first == token; });
  std::erase_if(errorHandlers_, [token](const auto& h) { return h.first == token; });
}

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (prepared_) {
    playing_ = true;
    return;
  }
  // As with a real player, playing an unprepared video prepares it first.
  playAfterPrepare_ = true;
  Prepare();
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  playAfterPrepare_ = false;
  preparing_ = false;
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
  if (track == 0) audioTrack0_ = enabled;
}
bool VideoPlayer::IsAudioTrackEnabled(int track) const { return track == 0 && audioTrack0_; }

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (track == 0) targetAudioSource = source;
}
AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
  return track == 0 ? targetAudioSource.get() : nullptr;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::Update() {
  if (!preparing_) return;
  preparing_ = false;
  playAfterPrepare_ = false;
  Fail(url.empty() ? "no video address is set"
                   : "cannot play " + url + ": this build has no video decoder");
}

void VideoPlayer::Fail(const std::string& message) {
  Debug::LogWarning("VideoPlayer: " + message, this);
  const auto handlers = errorHandlers_;
  for (const auto& [token, h] : handlers) h(*this, message);
}

}  // namespace engine
