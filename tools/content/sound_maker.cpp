#include "sound_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "loudness.h"
#include "process_runner.h"
#include "wav_file.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Brings a float WAV from sox to its loudness (or less, when its peak would pass the
// ceiling) and writes the 16-bit file the game loads.
bool Finish(const fs::path& from, const fs::path& to, double lufs, bool loop, std::string& error) {
  auto wav = WavFile::Read(from, error);
  if (!wav) {
    error = from.string() + " " + error;
    return false;
  }
  float peak = 0;
  for (float s : wav->samples) peak = std::max(peak, std::fabs(s));
  const double heard = SoundMaker::HeardLufs(*wav, loop);
  if (peak <= 1e-5f || heard <= Loudness::kSilent) {
    error = "sox made a silent clip";
    return false;
  }
  Loudness::Normalize(*wav, heard, lufs, SoundMaker::kPeakCeilingDb);
  if (!wav->Write(to, error)) {
    error = to.string() + " " + error;
    return false;
  }
  std::error_code ec;
  fs::remove(from, ec);
  return true;
}

// Repeatable random numbers, the same on every machine (the standard distributions are
// not): xorshift64*, uniform in [0, 1).
class Random {
 public:
  explicit Random(unsigned seed) : state_(0x9E3779B97F4A7C15ull ^ (seed * 0xD1B54A32D192ED03ull)) {}
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  std::uint64_t state_;
};

std::vector<std::string> SoxHead(int sampleRate, const fs::path& out) {
  // Repeatable noise (-R), the null input at the output's own rate (else sox makes it
  // at 48 kHz and resamples, which changes every note's length).
  return {"sox", "-R",        "-r", std::to_string(sampleRate), "-c",
          "1",   "-n",        "-e", "floating-point",           "-b",
          "32",  out.string()};
}

bool RunSox(const std::vector<std::string>& argv, std::string& error) {
  const auto r = ProcessRunner::Run(argv);
  if (!r.ok()) {
    error = ProcessRunner::Describe(argv) + " failed: " + r.output;
    return false;
  }
  return true;
}

std::string Format(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

std::optional<std::vector<SoundMaker::Note>> SoundMaker::ParseNotes(const std::string& notes,
                                                                    std::string& error) {
  static const int kSemitone[7] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G against A
  std::vector<Note> out;
  std::istringstream words(notes);
  for (std::string tok; words >> tok;) {
    if (tok == "|") continue;
    Note n;
    std::string pitch = tok;
    const auto colon = tok.find(':');
    if (colon != std::string::npos) {
      pitch = tok.substr(0, colon);
      try {
        std::size_t used = 0;
        n.beats = std::stod(tok.substr(colon + 1), &used);
        if (used != tok.size() - colon - 1 || !(n.beats > 0)) throw std::invalid_argument("beats");
      } catch (const std::exception&) {
        error = "\"" + tok + "\": the length after ':' must be a positive number of beats";
        return std::nullopt;
      }
    }
    if (pitch == "R") {
      out.push_back(n);
      continue;
    }
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') {
      error = "\"" + tok + "\" is not a note (C4, F#5, Bb3 or R for a rest)";
      return std::nullopt;
    }
    int semi = kSemitone[pitch[0] - 'A'];
    std::size_t i = 1;
    if (pitch[i] == '#' || pitch[i] == 'b') semi += pitch[i++] == '#' ? 1 : -1;
    if (i + 1 != pitch.size() || pitch[i] < '0' || pitch[i] > '8') {
      error = "\"" + tok + "\" is not a note (C4, F#5, Bb3 or R for a rest)";
      return std::nullopt;
    }
    const int octave = pitch[i] - '0';
    n.frequency = 440.0 * std::pow(2.0, (semi + 12 * (octave - 4)) / 12.0);
    out.push_back(n);
  }
  if (out.empty()) {
    error = "no notes";
    return std::nullopt;
  }
  return out;
}

double SoundMaker::Beats(const std::vector<Note>& notes) {
  double b = 0;
  for (const auto& n : notes) b += n.beats;
  return b;
}

double SoundMaker::HeardLufs(const WavFile& wav, bool loop) {
  if (!loop || wav.samples.empty()) return Loudness::Integrated(wav);
  WavFile repeated = wav;
  while (repeated.Duration() < 3.0)
    repeated.samples.insert(repeated.samples.end(), wav.samples.begin(), wav.samples.end());
  return Loudness::Integrated(repeated);
}

WavFile SoundMaker::Applause(const ContentData::Applause& crowd, int sampleRate) {
  WavFile wav;
  wav.sampleRate = sampleRate;
  wav.samples.assign(static_cast<std::size_t>(crowd.seconds * sampleRate), 0.0f);
  const double seconds = crowd.seconds;
  Random random(crowd.seed);
  for (int c = 0; c < crowd.clappers; ++c) {
    // A clapper's hands: how fast (2.5 to 5 claps a second), how hard, and the colour of
    // the clap (the hollow of the hands sets a resonance between 0.6 and 2.4 kHz).
    const double pace = random.Between(2.5, 5.0);
    const double strength = random.Between(0.4, 1.0);
    const double resonance = random.Between(600, 2400);
    const double width = random.Between(0.5, 1.2);  // bandwidth over centre
    // Each joins a little late and stops a little early, so the crowd swells and dies away.
    const double start = random.Between(0.0, 0.25 * seconds);
    const double stop = seconds * random.Between(0.55, 0.9);
    for (double t = start + random.Between(0, 1 / pace); t < stop;
         t += (1 / pace) * random.Between(0.85, 1.15)) {
      const double decay = random.Between(0.006, 0.016);  // seconds to fall by e
      const double gain =
          strength * random.Between(0.6, 1.0) * std::min(1.0, (stop - t) / (0.3 * seconds) + 0.2);
      const double centre = resonance * random.Between(0.9, 1.1);
      // A two-pole band-pass of the clap's resonance over white noise.
      const double r = std::exp(-std::numbers::pi * centre * width / sampleRate);
      const double a1 = -2 * r * std::cos(2 * std::numbers::pi * centre / sampleRate), a2 = r * r;
      double y1 = 0, y2 = 0;
      const auto first = static_cast<std::size_t>(t * sampleRate);
      const auto length = static_cast<std::size_t>(6 * decay * sampleRate);
      for (std::size_t i = 0; i < length && first + i < wav.samples.size(); ++i) {
        const double time = static_cast<double>(i) / sampleRate;
        const double attack = std::min(1.0, time / 0.0008);  // the hands meet in under 1 ms
        const double y = (random.Next() * 2 - 1) * (1 - r) - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        wav.samples[first + i] += static_cast<float>(gain * attack * std::exp(-time / decay) * y);
      }
    }
  }
  // Half of full scale, so the file between the crowd and sox keeps every clap whole.
  float peak = 0;
  for (float v : wav.samples) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : wav.samples) v *= 0.5f / peak;
  return wav;
}

bool SoundMaker::MakeClip(const ContentData::SoundClip& clip, int sampleRate, const fs::path& out,
                          const fs::path& work, std::string& error) {
  std::error_code ec;
  fs::create_directories(work, ec);
  const fs::path raw = work / "raw.wav";
  if (clip.applause) {
    // The crowd, then through the clip's sox effects (the room it claps in).
    const fs::path crowd = work / "crowd.wav";
    if (!Applause(*clip.applause, sampleRate).Write(crowd, error)) return false;
    std::vector<std::string> argv = {"sox", "-R", crowd.string(), "-e", "floating-point",
                                     "-b",  "32", raw.string()};
    argv.insert(argv.end(), clip.sox.begin(), clip.sox.end());
    if (!RunSox(argv, error)) return false;
    fs::remove(crowd, ec);
  } else {
    std::vector<std::string> argv = SoxHead(sampleRate, raw);
    argv.insert(argv.end(), clip.sox.begin(), clip.sox.end());
    if (!RunSox(argv, error)) return false;
  }
  return Finish(raw, out, kEffectLufs, clip.loop, error);
}

bool SoundMaker::MakeTune(const ContentData::Tune& tune, int sampleRate, const fs::path& out,
                          const fs::path& work, std::string& error) {
  std::error_code ec;
  fs::create_directories(work, ec);
  const long samplesPerBeat = std::lround(sampleRate * 60.0 / tune.bpm);
  std::vector<fs::path> parts;
  long length = -1;
  for (std::size_t v = 0; v < tune.voices.size(); ++v) {
    const auto& voice = tune.voices[v];
    auto notes = ParseNotes(voice.notes, error);
    if (!notes) {
      error = "voice " + std::to_string(v + 1) + ": " + error;
      return false;
    }
    const fs::path part = work / ("voice" + std::to_string(v) + ".wav");
    std::vector<std::string> argv = SoxHead(sampleRate, part);
    // Each note ends where its beats end, counted from the tune's start, so rounding never
    // piles up and every voice ends on the same sample.
    long total = 0;
    double beats = 0;
    for (std::size_t i = 0; i < notes->size(); ++i) {
      const Note& n = (*notes)[i];
      beats += n.beats;
      const long samples = std::lround(samplesPerBeat * beats) - total;
      total += samples;
      if (i) argv.push_back(":");
      argv.insert(argv.end(), {"synth", std::to_string(samples) + "s"});
      if (n.frequency > 0) {
        argv.insert(argv.end(),
                    {voice.sound, Format(n.frequency), "vol", Format(voice.volume * 0.5)});
      } else {
        argv.insert(argv.end(), {"sine", "100", "vol", "0"});
      }
    }
    if (length >= 0 && total != length) {
      error = "voice " + std::to_string(v + 1) + " lasts " +
              Format(static_cast<double>(total) / samplesPerBeat) + " beats, voice 1 " +
              Format(static_cast<double>(length) / samplesPerBeat);
      return false;
    }
    length = total;
    if (!RunSox(argv, error)) return false;
    parts.push_back(part);
  }
  if (parts.empty()) {
    error = "a tune needs at least one voice";
    return false;
  }
  // Mix the voices (sox -m scales each by one over their count) and add the tune's effects.
  // A loop is cut back to its exact length, or a reverb's tail would make it longer; any
  // other tune gets a second to ring out, then loses the silence at its end.
  const fs::path mixed = work / "mixed.wav";
  std::vector<std::string> mix = {"sox", "-R", "-m"};
  for (const auto& p : parts) mix.push_back(p.string());
  if (parts.size() == 1) mix.erase(mix.begin() + 2);
  mix.insert(mix.end(), {"-e", "floating-point", "-b", "32", mixed.string()});
  if (!tune.loop) mix.insert(mix.end(), {"pad", "0", "1"});
  mix.insert(mix.end(), tune.effects.begin(), tune.effects.end());
  if (tune.loop) {
    mix.insert(mix.end(), {"trim", "0", std::to_string(length) + "s"});
  } else {
    mix.insert(mix.end(), {"reverse", "silence", "1", "0.01", "0.05%", "reverse"});
  }
  if (!RunSox(mix, error)) return false;
  for (const auto& p : parts) fs::remove(p, ec);
  return Finish(mixed, out, kMusicLufs, tune.loop, error);
}

}  // namespace contentgen
