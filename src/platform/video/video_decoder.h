// One video file opened with FFmpeg (libavformat, libavcodec, libswscale, libswresample):
// its picture track decoded frame by frame and converted to RGBA rows bottom first (as
// Texture keeps them), and its first sound track decoded whole to 16-bit samples. Decoding
// runs on the caller's thread, one frame per call; FFmpeg's own threads are not used, so a
// file decodes the same way every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
  int channels = 0;                   // 1 or 2
  int frequency = 0;                  // samples per second
  std::vector<std::int16_t> samples;  // interleaved
};

class VideoDecoder {
 public:
  // Nothing, with `error` naming the file and the reason, when it holds no picture track
  // FFmpeg can decode.
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }  // frames per second
  // Seconds; from the container, else learnt at the end of the stream (0 until then).
  double duration() const { return duration_; }
  bool hasAudio() const { return audioStream_ >= 0; }

  // Decodes the next frame. False at the end of the stream (`error` stays empty) or on a
  // damaged stream (`error` says why).
  bool Next(std::string& error);
  // Seconds from the start of the stream at which the last decoded frame shows.
  double framePts() const { return framePts_; }
  // The last decoded frame as RGBA, width x height x 4 bytes, bottom row first.
  void Convert(std::vector<std::uint8_t>& rgba);
  // Back to the first frame.
  bool Rewind(std::string& error);

  // The whole first sound track, as stereo or mono 16-bit samples at the track's rate.
  bool DecodeAudio(DecodedAudio& out, std::string& error);

 private:
  VideoDecoder() = default;
  // Reads every packet once for the picture track's end, then goes back to the start.
  double ScanLength();
  struct Ffmpeg;
  std::unique_ptr<Ffmpeg> av_;
  std::filesystem::path file_;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int width_ = 0;
  int height_ = 0;
  double frameRate_ = 0;
  double duration_ = 0;
  double framePts_ = 0;
  double startTime_ = 0;  // the stream's first timestamp, seconds
  double lastFrameEnd_ = 0;
  bool draining_ = false;
};

}  // namespace engine
