// One video file opened with FFmpeg (libavformat, libavcodec, libswscale, libswresample):
// its picture track decoded frame by frame and converted to RGBA rows bottom first (as
// Texture keeps them), and its first sound track decoded whole to 16-bit samples. Decoding
// runs on the caller's thread, one frame per call; FFmpeg's own threads are not used, so a
// file decodes the same way every time.
//
// FFmpeg's libraries are large and only the advert's video needs them, so the decoder lives
// in a plug-in, libtessaro_video.so (ffmpeg/), loaded the first time a video is opened:
// beside the program, else the build tree's. This is the decoder's face to the program;
// the plug-in's decoder derives from it (and finds this class's symbols in the program,
// which exports them).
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
  // FFmpeg can decode, or when the plug-in cannot be loaded (`error` says where it looked).
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);
  virtual ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }  // frames per second
  // Seconds; from the container, else learnt at the end of the stream (0 until then).
  double duration() const { return duration_; }
  bool hasAudio() const { return hasAudio_; }

  // Decodes the next frame. False at the end of the stream (`error` stays empty) or on a
  // damaged stream (`error` says why).
  virtual bool Next(std::string& error) = 0;
  // Seconds from the start of the stream at which the last decoded frame shows.
  double framePts() const { return framePts_; }
  // The last decoded frame as RGBA, width x height x 4 bytes, bottom row first.
  virtual void Convert(std::vector<std::uint8_t>& rgba) = 0;
  // Back to the first frame.
  virtual bool Rewind(std::string& error) = 0;

  // The whole first sound track, as stereo or mono 16-bit samples at the track's rate.
  virtual bool DecodeAudio(DecodedAudio& out, std::string& error) = 0;

 protected:
  VideoDecoder() = default;
  int width_ = 0;
  int height_ = 0;
  double frameRate_ = 0;
  double duration_ = 0;
  double framePts_ = 0;
  bool hasAudio_ = false;
};

}  // namespace engine
