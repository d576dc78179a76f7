/*
 * Plays a video on game time, driven by Update. Prepare, and Play on an unprepared video, only set
 * flags; the next Update resolves the address and either opens a local file or starts a download
 * that later Updates poll. FinishPrepare then opens the decoder, shows the first picture and
 * builds the sound clip. While playing, Update adds the frame's time to time_ and Advance shows
 * the pictures now due. Stop and OnDestroy end in Close, which detaches the sound source and the
 * image before their clip and texture are freed.
 */
#include "platform/video/video_player.h"

#include <cstdio>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/net/download_handler_file.h"
#include "platform/net/web_request.h"
#include "platform/store/paths.h"
#include "platform/video/video_decoder.h"

namespace engine {

ENGINE_REGISTER(VideoPlayer, Component) {
  ENGINE_FIELD(url);
  ENGINE_FIELD(playOnAwake);
  ENGINE_FIELD(isLooping);
  ENGINE_FIELD(audioOutputMode);
  ENGINE_FIELD(targetAudioSource);
  ENGINE_FIELD(renderMode);
  ENGINE_FIELD(targetTexture);
  ENGINE_FIELD(targetRawImage);
  ENGINE_METHOD(Prepare);
  ENGINE_METHOD(Play);
  ENGINE_METHOD(Pause);
  ENGINE_METHOD(Stop);
}

namespace {

// One resolver shared by all players. As a function's static it is built on first use, so it can
// be set during start-up in any order.
VideoPlayer::UrlResolver& Resolver() {
  static VideoPlayer::UrlResolver resolver;
  return resolver;
}

bool IsWeb(const std::string& u) { return u.starts_with("http://") || u.starts_with("https://"); }

// The address as it may be printed: without a user name and password.
std::string Printable(std::string u) {
  const auto scheme = u.find("://");
  if (scheme == std::string::npos) return u;
  const auto end = u.find('/', scheme + 3);
  // Searches back from the first slash after the host, so an @ in the path does not count, while a
  // password that itself holds an @ is removed whole.
  const auto at = u.rfind('@', end == std::string::npos ? u.size() : end);
  if (at != std::string::npos && at > scheme) u.erase(scheme + 3, at + 1 - (scheme + 3));
  return u;
}

// A cache file per address, keeping the address's extension for the demuxer's sake.
std::filesystem::path DownloadPath(const std::string& u) {
  // The hash depends on nothing but the address's bytes, so an address gets the same 16-digit name
  // in every run.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : u) h = (h ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  // The query and fragment are cut off first: "clip.mp4?x=1" gives ".mp4". An extension longer
  // than 6 characters, dot included, is dropped.
  std::string ext = std::filesystem::path(u.substr(0, u.find_first_of("?#"))).extension().string();
  if (ext.size() > 6) ext.clear();
  return Paths::CachePath() / "video" / (std::string(name) + ext);
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
// Defined here, where VideoDecoder and WebRequest are complete types; the header only declares
// them.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrlResolver(UrlResolver resolver) { Resolver() = std::move(resolver); }

std::uint64_t VideoPlayer::OnPrepareCompleted(EventHandler handler) {
  // All three lists draw on one counter, so a token is unique across them and RemoveHandler needs
  // no kind. Tokens start at 1.
  preparedHandlers_.emplace_back(++nextToken_, std::move(handler));
  return nextToken_;
}

std::uint64_t VideoPlayer::OnErrorReceived(ErrorHandler handler) {
  errorHandlers_.emplace_back(++nextToken_, std::move(handler));
  return nextToken_;
}

std::uint64_t VideoPlayer::OnLoopPointReached(EventHandler handler) {
  loopHandlers_.emplace_back(++nextToken_, std::move(handler));
  return nextToken_;
}

void VideoPlayer::RemoveHandler(std::uint64_t token) {
  std::erase_if(preparedHandlers_, [token](const auto& h) { return h.first == token; });
  std::erase_if(errorHandlers_, [token](const auto& h) { return h.first == token; });
  std::erase_if(loopHandlers_, [token](const auto& h) { return h.first == token; });
}

double VideoPlayer::length() const { return decoder_ ? decoder_->duration() : 0; }
int VideoPlayer::width() const { return decoder_ ? decoder_->width() : 0; }
int VideoPlayer::height() const { return decoder_ ? decoder_->height() : 0; }
double VideoPlayer::frameRate() const { return decoder_ ? decoder_->frameRate() : 0; }

// Only raises a flag, so handlers never run inside the caller's own call. Asking again while
// preparing, or once prepared, does nothing.
void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (prepared_) {
    if (!playing_) {
      playing_ = true;
      StartSound();
    }
    return;
  }
  // As with a real player, playing an unprepared video prepares it first.
  playAfterPrepare_ = true;
  Prepare();
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  // Touches the source only while it still holds this player's clip; a source since given another
  // sound is left alone.
  if (AudioSource* s = targetAudioSource.get(); s && clip_ && s->clip == clip_.get()) s->Pause();
}

void VideoPlayer::Stop() {
  // As a real player does: back to the start and the decoder let go; the next Play or
  // Prepare prepares again (a downloaded file is kept for that).
  playing_ = false;
  // Cleared so that a Play still waiting for its preparation does not start the video after the
  // Stop.
  playAfterPrepare_ = false;
  preparing_ = false;
  prepared_ = false;
  time_ = 0;
  frame_ = 0;
  pendingFrame_ = false;
  ended_ = false;
  Close();
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
  // Read when FinishPrepare decides whether to decode the sound, so a change made later counts
  // from the next preparation. Tracks other than 0 are ignored.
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
  // Runs at every enabling, not just the first. Play does nothing if the video is already playing.
  if (playOnAwake) Play();
}

void VideoPlayer::OnDestroy() { Close(); }

void VideoPlayer::Close() {
  // The source and the image refer to objects this player owns, so they are detached before the
  // resets below free them, and only if they still hold this player's own.
  if (AudioSource* s = targetAudioSource.get(); s && clip_ && s->clip == clip_.get()) {
    s->Stop();
    s->clip = nullptr;
  }
  if (RawImage* image = targetRawImage.get(); image && image->texture == frameTexture_.get())
    image->texture = nullptr;
  decoder_.reset();
  download_.reset();
  clip_.reset();
  frameTexture_.reset();
}

void VideoPlayer::Update() {
  // preparing_ stays true while a download runs; the second test keeps a new request from starting
  // every frame.
  if (preparing_ && !download_) BeginPrepare();
  if (download_ && download_->isDone()) {
    const bool ok = download_->result() == WebRequestResult::Success;
    // Copied before the request that holds it is destroyed.
    const std::string why = download_->error();
    download_.reset();
    if (!ok) {
      // The flags are cleared before Fail, so an error handler can call Prepare or Play again and
      // have it count. Forgetting the address makes the next attempt download afresh.
      preparing_ = false;
      playAfterPrepare_ = false;
      std::error_code ec;
      std::filesystem::remove(downloaded_, ec);
      downloadedUrl_.clear();
      Fail("cannot download " + Printable(url) + ": " + why);
    } else {
      FinishPrepare(downloaded_);
    }
  }
  // Also reached in the frame in which a preparation finishes and starts playback.
  if (playing_) {
    time_ += Time::deltaTime();
    Advance();
  }
}

void VideoPlayer::BeginPrepare() {
  if (url.empty()) {
    preparing_ = false;
    playAfterPrepare_ = false;
    Fail("no video address is set");
    return;
  }
  std::string source = url;
  const bool plain = !IsWeb(source) && !source.starts_with("file://") && !source.starts_with("/");
  if (plain && Resolver()) source = Resolver()(source);
  // Removes the 7 characters of the scheme and keeps the slash that begins the path.
  if (source.starts_with("file://")) source = source.substr(7);
  if (!IsWeb(source)) {
    FinishPrepare(source);
    return;
  }
  const std::filesystem::path file = DownloadPath(source);
  std::error_code ec;
  // Reuse depends on downloadedUrl_, which starts empty, so a new player downloads again even if
  // the cache folder already has the file.
  if (source == downloadedUrl_ && std::filesystem::is_regular_file(file, ec)) {
    FinishPrepare(file);
    return;
  }
  std::filesystem::create_directories(file.parent_path(), ec);
  downloaded_ = file;
  downloadedUrl_ = source;
  download_ = WebRequest::Get(source);
  download_->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(file));
  download_->Send();
}

// Opens the file and decodes one picture before Close is called, so nothing already held is given
// up for a video that cannot play.
void VideoPlayer::FinishPrepare(const std::filesystem::path& file) {
  preparing_ = false;
  std::string error;
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(file, error);
  if (!decoder) {
    playAfterPrepare_ = false;
    Fail("cannot play " + Printable(url) + ": " + error);
    return;
  }
  // The first picture is there as soon as the video is prepared.
  if (!decoder->Next(error)) {
    playAfterPrepare_ = false;
    Fail("cannot play " + Printable(url) + ": " + (error.empty() ? "it has no picture" : error));
    return;
  }
  Close();
  decoder_ = std::move(decoder);
  time_ = 0;
  frame_ = 0;
  ended_ = false;
  pendingFrame_ = true;
  frameTexture_ = std::make_unique<Texture>("VideoFrame", decoder_->width(), decoder_->height());
  ShowCurrentFrame();

  // All of this is read once, here: a source assigned later stays silent until the next
  // preparation. Losing the sound costs a warning, and the pictures still play.
  const bool wantsSound = audioOutputMode == VideoAudioOutputMode::AudioSource && audioTrack0_ &&
                          targetAudioSource && decoder_->hasAudio();
  if (wantsSound) {
    DecodedAudio audio;
    if (!decoder_->DecodeAudio(audio, error)) {
      Debug::LogWarning("VideoPlayer: the sound of " + Printable(url) + " is lost: " + error, this);
    } else if (!audio.samples.empty()) {
      AudioClip::DecodeResult made =
          AudioClip::FromSamples(std::filesystem::path(file).stem().string(), audio.channels,
                                 audio.frequency, std::move(audio.samples));
      if (made) {
        clip_ = std::move(made.clip);
        targetAudioSource->clip = clip_.get();
        // The source repeats the sound by itself; Advance rewinds only the pictures.
        targetAudioSource->loop = isLooping;
      } else {
        Debug::LogWarning("VideoPlayer: the sound of " + Printable(url) + " is lost: " + made.error,
                          this);
      }
    }
  }
  // Set before the handlers run, so one of them can call Play and start at once. A handler may
  // also call Stop, hence the second look at prepared_ below.
  prepared_ = true;
  Fire(preparedHandlers_);
  if (playAfterPrepare_ && prepared_) {
    playAfterPrepare_ = false;
    Play();
  }
}

void VideoPlayer::ShowCurrentFrame() {
  decoder_->Convert(rgba_);
  pendingFrame_ = false;
  ++frame_;
  Texture* out = frameTexture_.get();
  if (renderMode == VideoRenderMode::TargetTexture && targetTexture) out = targetTexture.get();
  if (out->width() != decoder_->width() || out->height() != decoder_->height())
    out->Resize(decoder_->width(), decoder_->height());
  // The player's own texture is filled as well, so texture() shows the picture in every render
  // mode.
  if (out != frameTexture_.get()) frameTexture_->SetPixels(rgba_);
  out->SetPixels(rgba_);
  if (renderMode == VideoRenderMode::RawImage) {
    // No image named: the one on the player's own node, if any.
    if (!targetRawImage) targetRawImage = GetComponent<RawImage>();
    // Assigned with every picture, so an image named in mid-play shows the video from the next
    // frame on.
    if (targetRawImage) targetRawImage->texture = frameTexture_.get();
  }
}

void VideoPlayer::Advance() {
  // Each frame is shown when the time reaches it; the next one is decoded ahead.
  constexpr double kSlack = 1e-6;  // seconds
  for (;;) {
    if (!pendingFrame_ && !ended_) {
      std::string error;
      if (decoder_->Next(error)) {
        pendingFrame_ = true;
      } else if (!error.empty()) {
        playing_ = false;
        Fail(error);
        return;
      } else {
        ended_ = true;
      }
    }
    // A slow game frame catches up here: with time_ at 0.1 and 25 frames a second, the pictures at
    // 0.04 and 0.08 are both shown and counted, and the one at 0.12 stays pending.
    if (pendingFrame_ && decoder_->framePts() <= time_ + kSlack) {
      ShowCurrentFrame();
      continue;
    }
    break;
  }
  // The last picture keeps its full time: starting at 9.96 in a 10 s video, it stays until time_
  // reaches 10.
  if (!ended_ || time_ + kSlack < length()) return;
  // Called before isLooping is read, so a handler can still change whether the video goes round.
  Fire(loopHandlers_);
  if (!isLooping) {
    playing_ = false;
    if (AudioSource* s = targetAudioSource.get(); s && clip_ && s->clip == clip_.get()) s->Stop();
    return;
  }
  std::string error;
  if (!decoder_->Rewind(error)) {
    playing_ = false;
    Fail(error);
    return;
  }
  // Carries the overshoot into the next round: 10.02 in a 10 s video becomes 0.02, so loops do not
  // drift.
  time_ = length() > 0 ? std::max(0.0, time_ - length()) : 0;
  frame_ = 0;
  ended_ = false;
  // Shows the first picture of the new round in this same frame.
  Advance();
}

void VideoPlayer::StartSound() {
  AudioSource* s = targetAudioSource.get();
  if (!s || !clip_ || s->clip != clip_.get()) return;
  if (s->isPlaying()) return;
  // Starts the sound where the pictures are, also after a pause.
  s->SetTime(static_cast<float>(time_));
  s->Play();
}

void VideoPlayer::Fire(const std::vector<std::pair<std::uint64_t, EventHandler>>& handlers) {
  // A handler may add or remove subscriptions, which would invalidate a loop over the list itself.
  // One removed during the round is still called in it.
  const auto copy = handlers;
  for (const auto& [token, h] : copy) h(*this);
}

void VideoPlayer::Fail(const std::string& message) {
  Debug::LogWarning("VideoPlayer: " + message, this);
  // Copied for the same reason as in Fire.
  const auto handlers = errorHandlers_;
  for (const auto& [token, h] : handlers) h(*this, message);
}

}  // namespace engine
