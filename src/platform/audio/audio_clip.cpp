/*
 * Decodes sound files or encoded bytes into 16-bit samples with libsndfile. Load opens a path and
 * Decode opens bytes through the Memory callbacks; both hand the open file to ReadAll, which
 * checks the header and passes the samples to FromSamples. Clips are built only there, so its
 * checks hold for decoded and ready-made samples alike.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/audio/audio_system.h"

namespace engine {

namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
  // Borrowed from Decode's caller, not copied, so they must stay valid until Decode returns.
  const unsigned char* bytes;
  sf_count_t size;
  sf_count_t position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->size : 0;
  // Keeps the position inside the data: of 100 bytes, a seek to -10 from the end gives 90 and one
  // to 120 stops at 100.
  f->position = std::clamp<sf_count_t>(base + offset, 0, f->size);
  return f->position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  // A read past the end is cut short: at position 90 of 100, a request for 20 copies 10, and the
  // next one returns 0.
  sf_count_t n = std::clamp<sf_count_t>(f->size - f->position, 0, count);
  if (n > 0) std::memcpy(out, f->bytes + f->position, static_cast<std::size_t>(n));
  f->position += n;
  return n;
}

// The file is opened for reading only; this just fills its place in the callback table.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Reads every frame of an open file and closes it.
AudioClip::DecodeResult ReadAll(SNDFILE* file, const SF_INFO& info, std::string name,
                                const std::string& where) {
  AudioClip::DecodeResult result;
  auto fail = [&](const std::string& why) {
    sf_close(file);
    result.error = "cannot decode audio clip " + where + ": " + why;
    return std::move(result);
  };
  // Ruling out zero channels here also keeps the division in the length check valid.
  if (info.channels < 1 || info.channels > 2)
    return fail(std::to_string(info.channels) + " channels (mono or stereo only)");
  if (info.samplerate <= 0) return fail("no sample rate");
  if (info.frames <= 0) return fail("no samples");
  // Dividing the limit avoids a product that could overflow; for stereo at most 1073741823 frames
  // pass.
  if (info.frames > INT_MAX / info.channels) return fail("too long");

  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
  const int error = sf_error(file);
  const std::string errorText = error != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
  sf_close(file);
  if (error != SF_ERR_NO_ERROR) return fail(errorText);
  if (read <= 0) return fail("no samples could be read");
  // The header can promise more frames than the data yields. If 900 of 1000 stereo frames were
  // read, 1800 samples stay and the unread zeros are dropped.
  samples.resize(static_cast<std::size_t>(read * info.channels));
  result =
      AudioClip::FromSamples(std::move(name), info.channels, info.samplerate, std::move(samples));
  // FromSamples gives only the reason, so the source of the clip is added here.
  if (!result) result.error = "cannot decode audio clip " + where + ": " + result.error;
  return result;
}

}  // namespace

AudioClip::DecodeResult AudioClip::Load(const std::filesystem::path& file) {
  const std::string where = "'" + file.string() + "'";
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) {
    DecodeResult result;
    // There is no handle after a failed open; with null, libsndfile gives the error of that last
    // open.
    result.error = "cannot decode audio clip " + where + ": " + sf_strerror(nullptr);
    return result;
  }
  return ReadAll(f, info, file.stem().string(), where);
}

AudioClip::DecodeResult AudioClip::Decode(const void* bytes, std::size_t size, std::string name) {
  const std::string where = "'" + name + "'";
  // Lives on this stack frame, which is enough because ReadAll takes all it needs before Decode
  // returns.
  MemoryFile memory{static_cast<const unsigned char*>(bytes), static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!f) {
    DecodeResult result;
    result.error = "cannot decode audio clip " + where + ": " + sf_strerror(nullptr);
    return result;
  }
  return ReadAll(f, info, std::move(name), where);
}

AudioClip::DecodeResult AudioClip::FromSamples(std::string name, int channels, int frequency,
                                               std::vector<std::int16_t> samples) {
  DecodeResult result;
  if (channels < 1 || channels > 2) {
    result.error = std::to_string(channels) + " channels (mono or stereo only)";
  } else if (frequency <= 0) {
    result.error = "no sample rate";
  } else if (samples.empty() || samples.size() % static_cast<std::size_t>(channels) != 0) {
    result.error = "the samples do not make whole frames";
  } else if (samples.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "too long";
  }
  if (!result.error.empty()) return result;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // Must be counted before the samples are moved out below; 88200 stereo samples make 44100
  // frames.
  clip->frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  clip->data_ = std::move(samples);
  result.clip = std::move(clip);
  return result;
}

// Runs before the members are destroyed, so the clip is still whole while the audio system drops
// it.
AudioClip::~AudioClip() { AudioSystem::ForgetClip(this); }

float AudioClip::length() const {
  // 66150 frames at 44100 per second last 1.5 seconds.
  return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f;
}

}  // namespace engine
