// The video plug-in: the decoder on FFmpeg, opened through tessaro_open_video.
#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// Decodes one video file with FFmpeg behind the VideoDecoder interface. Open builds everything in
// order: container, stream choice, codec, timing, a full packet scan for the length, then the
// pixel converter. After that the caller alternates Next, which pulls one frame out of the codec
// and feeds it packets as needed, with Convert, which turns that frame into RGBA; Rewind resets
// both reader and codec for another pass. These share one reader, one packet and one frame, so
// their order matters. DecodeAudio stands apart, with its own reader and codec.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg prints to standard error by default; the player reports its own failures.
void QuietFfmpeg() {
  static std::once_flag once;
  // The log level is global to FFmpeg, so setting it once covers every decoder opened later.
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct FormatCloser {
  // FFmpeg's free functions take the address of the pointer and null it; here that only clears the
  // deleter's own copy.
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { swr_free(&s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

// Returns null with the file and reason in error. Reading the stream info matters because some
// containers give codec parameters and frame rates only in their packets.
FormatPtr OpenFormat(const std::filesystem::path& file, std::string& error) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = file.string() + ": " + AvError(rc);
    return nullptr;
  }
  // Owned from here on, so the failure return below closes the file too.
  FormatPtr format(raw);
  rc = avformat_find_stream_info(format.get(), nullptr);
  if (rc < 0) {
    error = file.string() + ": " + AvError(rc);
    return nullptr;
  }
  return format;
}

// Shared by the picture and sound tracks. Its messages leave out the file name, which callers put
// in front.
CodecPtr OpenCodec(AVStream* stream, std::string& error) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
    return nullptr;
  }
  CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) {
    error = "out of memory";
    return nullptr;
  }
  int rc = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
  if (rc >= 0) {
    // Thread count and packet time base have to be set before avcodec_open2, which reads them
    // while setting the decoder up.
    ctx->thread_count = 1;
    ctx->pkt_timebase = stream->time_base;
    rc = avcodec_open2(ctx.get(), codec, nullptr);
  }
  if (rc < 0) {
    error = std::string("cannot open the ") + codec->name + " decoder: " + AvError(rc);
    return nullptr;
  }
  return ctx;
}

}  // namespace

class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  static FfmpegVideoDecoder* Open(const std::filesystem::path& file, std::string& error);
  bool Next(std::string& error) override;
  void Convert(std::vector<std::uint8_t>& rgba) override;
  bool Rewind(std::string& error) override;
  bool DecodeAudio(DecodedAudio& out, std::string& error) override;

 private:
  // Reads every packet once for the picture track's end, then goes back to the start.
  double ScanLength();
  struct Ffmpeg;
  std::unique_ptr<Ffmpeg> av_;
  std::filesystem::path file_;
  int videoStream_ = -1;
  int audioStream_ = -1;
  // Subtracted from timestamps so that the first picture shows at about 0 even when the file's
  // clock starts elsewhere.
  double startTime_ = 0;  // the stream's first timestamp, seconds
  // Where a frame without a timestamp is placed: the end of the frame before it.
  double lastFrameEnd_ = 0;
  // True once the codec has been told that no more packets come; only Rewind clears it.
  bool draining_ = false;
};

// The FFmpeg state of the picture track. The frame and packet are allocated once and reused for
// every read.
struct FfmpegVideoDecoder::Ffmpeg {
  FormatPtr format;
  CodecPtr video;
  std::unique_ptr<AVFrame, FrameCloser> frame{av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, SwsCloser> scaler;
  AVRational timeBase{1, 1};
};

FfmpegVideoDecoder* FfmpegVideoDecoder::Open(const std::filesystem::path& file,
                                             std::string& error) {
  QuietFfmpeg();
  std::unique_ptr<FfmpegVideoDecoder> d(new FfmpegVideoDecoder());
  d->file_ = file;
  d->av_ = std::make_unique<Ffmpeg>();
  Ffmpeg& av = *d->av_;
  av.format = OpenFormat(file, error);
  if (!av.format) return nullptr;
  // Returns a stream index, or a negative error code when there is no such track.
  d->videoStream_ = av_find_best_stream(av.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d->videoStream_ < 0) {
    error = file.string() + ": no picture track";
    return nullptr;
  }
  // A missing sound track is no failure: the negative index stays and DecodeAudio checks it.
  d->audioStream_ = av_find_best_stream(av.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  d->hasAudio_ = d->audioStream_ >= 0;
  AVStream* stream = av.format->streams[d->videoStream_];
  std::string why;
  av.video = OpenCodec(stream, why);
  if (!av.video) {
    error = file.string() + ": " + why;
    return nullptr;
  }
  d->width_ = av.video->width;
  d->height_ = av.video->height;
  if (d->width_ <= 0 || d->height_ <= 0) {
    error = file.string() + ": the picture has no size";
    return nullptr;
  }
  av.timeBase = stream->time_base;
  const AVRational rate = av_guess_frame_rate(av.format.get(), stream, nullptr);
  // With no usable rate, 25 is assumed, so dividing by frameRate_ stays valid in Next and
  // ScanLength.
  d->frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
  d->startTime_ =
      stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(av.timeBase) : 0;
  // An unknown duration is a negative marker in FFmpeg, so it fails these tests. Stream durations
  // count in the stream's time base, the container's in microseconds: 5,000,000 becomes 5.0
  // seconds.
  if (stream->duration > 0) {
    d->duration_ = stream->duration * av_q2d(av.timeBase);
  } else if (av.format->duration > 0) {
    d->duration_ = static_cast<double>(av.format->duration) / AV_TIME_BASE;
  }
  // The length as the packets tell it: the last picture's time plus its own duration
  // (containers often give only the last picture's start). A short file reads fast.
  const double packetEnd = d->ScanLength();
  d->duration_ = std::max(d->duration_, packetEnd);
  // Source and target sizes are equal, so only the pixel format changes.
  av.scaler.reset(sws_getContext(d->width_, d->height_, av.video->pix_fmt, d->width_, d->height_,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!av.scaler) {
    error = file.string() + ": cannot convert its pictures";
    return nullptr;
  }
  return d.release();
}

// Asks the codec for a frame first and reads packets only when it wants input, since one packet
// may yield no frame or several, and frames can come out later than their packets went in.
bool FfmpegVideoDecoder::Next(std::string& error) {
  Ffmpeg& av = *av_;
  for (;;) {
    const int got = avcodec_receive_frame(av.video.get(), av.frame.get());
    if (got == 0) {
      const std::int64_t ts = av.frame->best_effort_timestamp;
      // With a time base of 1/12800, a start of 0 and a timestamp of 512, the frame shows at 0.04
      // seconds. At 25 frames per second lastFrameEnd_ then becomes 0.08, the time given to the
      // next frame if it has no timestamp.
      framePts_ = ts == AV_NOPTS_VALUE ? lastFrameEnd_ : ts * av_q2d(av.timeBase) - startTime_;
      lastFrameEnd_ = framePts_ + 1.0 / frameRate_;
      return true;
    }
    if (got == AVERROR_EOF) {
      // The end: the stream's length is known now if the container did not say.
      if (duration_ <= 0) duration_ = lastFrameEnd_;
      return false;
    }
    if (got != AVERROR(EAGAIN)) {
      error = file_.string() + ": " + AvError(got);
      return false;
    }
    if (draining_) {
      if (duration_ <= 0) duration_ = lastFrameEnd_;
      return false;
    }
    // The decoder wants more: the next packet of the picture track.
    for (;;) {
      const int rc = av_read_frame(av.format.get(), av.packet.get());
      if (rc == AVERROR_EOF) {
        draining_ = true;
        // An empty packet switches the codec to handing out the frames it still holds. The outer
        // loop collects them, one per call, until it reports the end; without this the last
        // pictures would be lost.
        avcodec_send_packet(av.video.get(), nullptr);
        break;
      }
      if (rc < 0) {
        error = file_.string() + ": " + AvError(rc);
        return false;
      }
      // Sound and other tracks are interleaved with the picture's packets in the same file, so
      // they are skipped here.
      if (av.packet->stream_index != videoStream_) {
        av_packet_unref(av.packet.get());
        continue;
      }
      const int sent = avcodec_send_packet(av.video.get(), av.packet.get());
      av_packet_unref(av.packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        error = file_.string() + ": " + AvError(sent);
        return false;
      }
      break;
    }
  }
}

// Valid only after a Next that returned true, and before the following Next, which empties the
// shared frame.
void FfmpegVideoDecoder::Convert(std::vector<std::uint8_t>& rgba) {
  Ffmpeg& av = *av_;
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  rgba.resize(stride * static_cast<std::size_t>(height_));
  // Written from the last row up (a negative stride), so row 0 is the picture's bottom.
  std::uint8_t* dst[4] = {rgba.data() + stride * static_cast<std::size_t>(height_ - 1), nullptr,
                          nullptr, nullptr};
  int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
  sws_scale(av.scaler.get(), av.frame->data, av.frame->linesize, 0, height_, dst, dstStride);
}

// Takes the largest end rather than the last packet's, because packets are stored in decoding
// order, which can differ from showing order. A last picture at 1.96 seconds lasting 0.04 gives
// 2.0.
double FfmpegVideoDecoder::ScanLength() {
  Ffmpeg& av = *av_;
  const double tb = av_q2d(av.timeBase);
  double end = 0;
  while (av_read_frame(av.format.get(), av.packet.get()) >= 0) {
    const AVPacket& p = *av.packet;
    if (p.stream_index == videoStream_ && p.pts != AV_NOPTS_VALUE) {
      const double start = p.pts * tb - startTime_;
      const double length = p.duration > 0 ? p.duration * tb : 1.0 / frameRate_;
      end = std::max(end, start + length);
    }
    av_packet_unref(av.packet.get());
  }
  std::string ignored;
  // The loop has used up the packets, so without going back the first Next would find the end of
  // the file.
  Rewind(ignored);
  return end;
}

bool FfmpegVideoDecoder::Rewind(std::string& error) {
  Ffmpeg& av = *av_;
  AVStream* stream = av.format->streams[videoStream_];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  // The start is in the stream's own time base because a stream index is given. The backward flag
  // picks a key frame at or before it, from which decoding can begin.
  const int rc = av_seek_frame(av.format.get(), videoStream_, start, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    error = file_.string() + ": cannot go back to the start: " + AvError(rc);
    return false;
  }
  // Drops frames held from the old position and ends the draining state, in which the codec would
  // refuse new packets.
  avcodec_flush_buffers(av.video.get());
  draining_ = false;
  lastFrameEnd_ = 0;
  return true;
}

// A file without sound succeeds with an empty result. On failure out may already hold the format
// and some samples, so use it only when this returns true.
bool FfmpegVideoDecoder::DecodeAudio(DecodedAudio& out, std::string& error) {
  out = DecodedAudio();
  if (audioStream_ < 0) return true;
  // A second reader of the same file, so the picture track keeps its place.
  FormatPtr format = OpenFormat(file_, error);
  if (!format) return false;
  AVStream* stream = format->streams[audioStream_];
  std::string why;
  CodecPtr codec = OpenCodec(stream, why);
  if (!codec) {
    error = file_.string() + ": " + why;
    return false;
  }
  out.frequency = codec->sample_rate;
  // Mono stays mono, and anything wider is mixed down to stereo: 6 channels become 2.
  out.channels = std::clamp(codec->ch_layout.nb_channels, 1, 2);
  if (out.frequency <= 0) {
    error = file_.string() + ": the sound has no sample rate";
    return false;
  }
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, out.channels);
  SwrContext* rawSwr = nullptr;
  int rc =
      swr_alloc_set_opts2(&rawSwr, &layout, AV_SAMPLE_FMT_S16, out.frequency, &codec->ch_layout,
                          codec->sample_fmt, codec->sample_rate, 0, nullptr);
  std::unique_ptr<SwrContext, SwrCloser> swr(rawSwr);
  av_channel_layout_uninit(&layout);
  // The first test also keeps swr_init from being given a null converter.
  if (rc < 0 || swr_init(swr.get()) < 0) {
    error = file_.string() + ": cannot convert its sound";
    return false;
  }
  std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
  std::vector<std::int16_t> chunk;
  // Takes every frame the codec has ready and appends it as samples. Both "needs more input" and
  // "end" count as success, so it serves after each packet and at the final flush.
  auto drain = [&]() -> bool {
    for (;;) {
      const int got = avcodec_receive_frame(codec.get(), frame.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) {
        error = file_.string() + ": " + AvError(got);
        return false;
      }
      // An upper bound per channel, so the buffer is sized by it but only what was really made is
      // kept: 1024 made in stereo appends 2048 values.
      const int room = swr_get_out_samples(swr.get(), frame->nb_samples);
      chunk.resize(static_cast<std::size_t>(std::max(room, 0)) * out.channels);
      auto* dst = reinterpret_cast<std::uint8_t*>(chunk.data());
      const int made =
          swr_convert(swr.get(), &dst, room, const_cast<const std::uint8_t**>(frame->extended_data),
                      frame->nb_samples);
      if (made > 0)
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + made * out.channels);
    }
  };
  for (;;) {
    rc = av_read_frame(format.get(), packet.get());
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      error = file_.string() + ": " + AvError(rc);
      return false;
    }
    if (packet->stream_index == audioStream_) {
      const int sent = avcodec_send_packet(codec.get(), packet.get());
      av_packet_unref(packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        error = file_.string() + ": " + AvError(sent);
        return false;
      }
      if (!drain()) return false;
    } else {
      av_packet_unref(packet.get());
    }
  }
  // Flushes the codec, so that frames it was still holding reach the samples.
  avcodec_send_packet(codec.get(), nullptr);
  if (!drain()) return false;
  // What the resampler still holds.
  const int room = swr_get_out_samples(swr.get(), 0);
  if (room > 0) {
    chunk.resize(static_cast<std::size_t>(room) * out.channels);
    auto* dst = reinterpret_cast<std::uint8_t*>(chunk.data());
    const int made = swr_convert(swr.get(), &dst, room, nullptr, 0);
    if (made > 0)
      out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + made * out.channels);
  }
  return true;
}

}  // namespace engine

// What the program looks up in the plug-in.
extern "C" engine::VideoDecoder* tessaro_open_video(const std::filesystem::path& file,
                                                    std::string& error) {
  // The unmangled name must match the string the program passes to dlsym. The caller owns the
  // returned decoder; VideoDecoder::Open puts it straight into a unique_ptr.
  return engine::FfmpegVideoDecoder::Open(file, error);
}
