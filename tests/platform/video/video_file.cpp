/*
 * Encodes a short clip whose frames can be told apart by colour, with an optional tone, through
 * the FFmpeg C API. WriteVideo sets up the muxer and encoders, writes the header, then feeds all
 * pictures and after them the sound; Drain moves whatever an encoder has ready into the file.
 * Writer holds the FFmpeg objects, so an early return on failure releases them too. The order is
 * fixed: encoders are opened before their parameters are copied to the streams, and the header
 * comes before the first packet.
 */
#include "video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <memory>

namespace test {

// Frame 0 is (30, 220, 120), frame 3 (90, 160, 120), frame 9 (210, 40, 120). Neighbours differ by
// 20 in red and green, which leaves room for coding loss. The colours repeat after ten frames, so
// frame 10 looks like frame 0.
std::array<std::uint8_t, 3> FrameColor(int index) {
  return {static_cast<std::uint8_t>(30 + 20 * (index % 10)),
          static_cast<std::uint8_t>(220 - 20 * (index % 10)), 120};
}

namespace {

// Owner of the encoders, the packet and the muxer. The two stream pointers are borrowed: the
// streams belong to the format context and go with it.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  ~Writer() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // Freeing the format context does not close its file, so that has to happen first.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    av_packet_free(&packet);
  }
};

// Writes out the packets an encoder has ready. EAGAIN means it wants another frame and EOF that it
// is flushed; both are the normal end here. On a real failure it fills in the error and returns
// false.
bool Drain(Writer& w, AVCodecContext* codec, AVStream* stream, std::string& error) {
  for (;;) {
    const int rc = avcodec_receive_packet(codec, w.packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
      error = "encoding failed";
      return false;
    }
    // The encoder counts in its own time base, the muxer in the stream's, which writing the header
    // may have changed. With Matroska's usual milliseconds, tick 3 at 10 fps becomes 300.
    av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
    w.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(w.format, w.packet) < 0) {
      error = "writing failed";
      return false;
    }
  }
}

}  // namespace

bool WriteVideo(const std::filesystem::path& file, const VideoSpec& spec, std::string& error) {
  // This setting is global to the process, so FFmpeg stays quiet for the caller's later work too.
  av_log_set_level(AV_LOG_QUIET);
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, "matroska", file.c_str()) < 0) {
    error = "no matroska muxer";
    return false;
  }
  const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!mpeg4) {
    error = "no MPEG-4 encoder";
    return false;
  }
  w.videoStream = avformat_new_stream(w.format, nullptr);
  w.video = avcodec_alloc_context3(mpeg4);
  w.video->width = spec.width;
  w.video->height = spec.height;
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, which is why the frame's index can serve as its pts further down.
  w.video->time_base = {1, spec.fps};
  w.video->framerate = {spec.fps, 1};
  w.video->gop_size = 5;
  // Without B-frames the packets leave the encoder in the order the pictures went in.
  w.video->max_b_frames = 0;
  w.video->flags |= AV_CODEC_FLAG_QSCALE;
  // A fixed quantiser of 2 instead of a bit rate keeps the flat colours close to what FrameColor
  // gives.
  w.video->global_quality = FF_QP2LAMBDA * 2;
  // Has to be set before the encoder opens, because that is when it decides where its header data
  // goes.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, mpeg4, nullptr) < 0) {
    error = "cannot open the MPEG-4 encoder";
    return false;
  }
  avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  w.videoStream->time_base = w.video->time_base;

  if (spec.toneSeconds > 0) {
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audio = avcodec_alloc_context3(pcm);
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = spec.sampleRate;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->time_base = {1, spec.sampleRate};
    if (avcodec_open2(w.audio, pcm, nullptr) < 0) {
      error = "cannot open the PCM encoder";
      return false;
    }
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.audioStream->time_base = w.audio->time_base;
  }

  if (avio_open(&w.format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + file.string();
    return false;
  }
  if (avformat_write_header(w.format, nullptr) < 0) {
    error = "cannot write the header";
    return false;
  }

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = spec.width;
  frame->height = spec.height;
  av_frame_get_buffer(frame.get(), 0);
  for (int i = 0; i < spec.frames; ++i) {
    // The encoder may still hold a reference to the buffer of the last frame; this gives the frame
    // a buffer of its own before the pixels are overwritten.
    av_frame_make_writable(frame.get());
    const auto c = FrameColor(i);
    // BT.601 limited range, as the decoder's scaler expects by default.
    const double r = c[0], g = c[1], b = c[2];
    // Frame 0, (30, 220, 120), comes out as Y 146, U 112, V 52.
    const auto y = static_cast<std::uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    const auto u = static_cast<std::uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    const auto v = static_cast<std::uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
    for (int row = 0; row < spec.height; ++row) {
      const bool top = row < spec.height / 2;  // image rows run top down
      for (int x = 0; x < spec.width; ++x)
        frame->data[0][row * frame->linesize[0] + x] = top ? 16 : y;
    }
    // In 4:2:0 the colour planes have half the size each way: for 64 x 48 they are 32 x 24, and
    // the black half ends at row 12 instead of 24.
    for (int row = 0; row < spec.height / 2; ++row) {
      const bool top = row < spec.height / 4;
      for (int x = 0; x < spec.width / 2; ++x) {
        frame->data[1][row * frame->linesize[1] + x] = top ? 128 : u;
        frame->data[2][row * frame->linesize[2] + x] = top ? 128 : v;
      }
    }
    frame->pts = i;
    // A failed send skips Drain, so an empty error gets the general message, while Drain's own
    // message is kept.
    if (avcodec_send_frame(w.video, frame.get()) < 0 || !Drain(w, w.video, w.videoStream, error))
      return error.empty() ? (error = "encoding failed", false) : false;
  }
  // A null frame tells the encoder that no more will come, so the next Drain runs to EOF and gets
  // the packets it held back.
  avcodec_send_frame(w.video, nullptr);
  if (!Drain(w, w.video, w.videoStream, error)) return false;

  if (w.audio) {
    // One second at 22050 Hz makes 21 chunks of 1024 samples and a last one of 546.
    const int total = static_cast<int>(spec.toneSeconds * spec.sampleRate);
    const int chunk = 1024;
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> a(av_frame_alloc(),
                                                   [](AVFrame* f) { av_frame_free(&f); });
    for (int at = 0; at < total; at += chunk) {
      const int n = std::min(chunk, total - at);
      // Drops the buffer along with the format, rate and layout, so they are all set again for
      // each chunk.
      av_frame_unref(a.get());
      a->format = AV_SAMPLE_FMT_S16;
      a->sample_rate = spec.sampleRate;
      av_channel_layout_default(&a->ch_layout, 1);
      a->nb_samples = n;
      av_frame_get_buffer(a.get(), 0);
      auto* s = reinterpret_cast<std::int16_t*>(a->data[0]);
      // The sine is taken at the absolute sample at + k, so the wave runs on across chunk borders
      // without a click.
      for (int k = 0; k < n; ++k)
        s[k] =
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * (at + k) / spec.sampleRate));
      a->pts = at;
      if (avcodec_send_frame(w.audio, a.get()) < 0 || !Drain(w, w.audio, w.audioStream, error))
        return error.empty() ? (error = "encoding the sound failed", false) : false;
    }
    avcodec_send_frame(w.audio, nullptr);
    if (!Drain(w, w.audio, w.audioStream, error)) return false;
  }
  if (av_write_trailer(w.format) < 0) {
    error = "cannot finish the file";
    return false;
  }
  return true;
}

}  // namespace test
