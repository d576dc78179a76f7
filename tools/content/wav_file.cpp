/*
 * Reads a WAV file by walking its chunks and converting each sample to a float, and writes floats
 * back as 16-bit PCM. Numbers are put together and taken apart byte by byte in little-endian
 * order, whatever the machine uses. Read loads the whole file first and checks sizes against what
 * was loaded, since sizes in a header may not match the file.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace contentgen {

namespace {

std::uint32_t Le32(const unsigned char* p) {
  // The top byte is widened before its shift because 0x80 or more would not fit a signed int; the
  // lower three bytes do.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::optional<WavFile> WavFile::Read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "is not a WAV file";
    return std::nullopt;
  }
  int format = 0, bits = 0;
  WavFile wav;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  // A chunk starts with a four-byte name and a four-byte size, so fewer than 8 bytes left means
  // the end.
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    const std::size_t size = Le32(chunk + 4);
    const std::size_t body = pos + 8;
    // Offsets count from the chunk's name: format at 8, channels at 10, rate at 12, bits at 22.
    // The byte rate and block size between them are not needed.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
      format = Le16(chunk + 8);
      wav.channels = Le16(chunk + 10);
      wav.sampleRate = static_cast<int>(Le32(chunk + 12));
      bits = Le16(chunk + 22);
      // 0xFFFE marks the extensible layout, where the actual format code is in the first two bytes
      // of the sub-format, 24 bytes into the body.
      if (format == 0xFFFE && size >= 40 && body + 40 <= bytes.size()) format = Le16(chunk + 32);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      // sox leaves the size of a streamed file at its maximum; take what is there.
      dataSize = std::min(size, bytes.size() - body);
      // Later chunks are not read, so fmt has to come before data; otherwise format stays 0 and
      // the file is refused below.
      break;
    }
    // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5 takes
    // 6 bytes.
    pos = body + size + (size & 1);
  }
  if (!data || wav.channels <= 0 || wav.sampleRate <= 0) {
    error = "has no fmt or data chunk";
    return std::nullopt;
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) {
    error = "holds an unsupported sample format (" + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return std::nullopt;
  }
  const std::size_t step = static_cast<std::size_t>(bits / 8);
  // Rounds down, so a last sample that is cut short is dropped.
  const std::size_t count = dataSize / step;
  wav.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * step;
    float v = 0;
    if (flt) {
      std::uint32_t u = Le32(p);
      std::memcpy(&v, &u, 4);
    } else if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128; the wider ones are signed.
      v = (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(Le16(p)) / 32768.0f;
    } else if (bits == 24) {
      std::int32_t s = p[0] | (p[1] << 8) | (p[2] << 16);
      // Carries the sign of the 24-bit value into the top byte: 0xFFFFFF becomes -1, not 16777215.
      if (s & 0x800000) s |= ~0xFFFFFF;
      v = static_cast<float>(s / 8388608.0);
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(Le32(p)) / 2147483648.0);
    }
    wav.samples[i] = v;
  }
  // Drops an incomplete last frame, so each frame has a sample for every channel: 7 stereo samples
  // become 6.
  wav.samples.resize(wav.frameCount() * wav.channels);
  return wav;
}

bool WavFile::Write(const std::filesystem::path& file, std::string& error) const {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 and 2 for mono at 22050 Hz.
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : samples) {
    // Round to nearest; the clamp keeps a full-scale 1.0 from wrapping to -32768.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    // The casts keep the two's complement bits: -1.0 becomes -32767, stored as 0x8001.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    error = "cannot be written";
    return false;
  }
  return true;
}

}  // namespace contentgen
