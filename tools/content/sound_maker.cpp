#include "sound_maker.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "process_runner.h"
#include "wav_file.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Peak-normalises a float WAV from sox into the 16-bit file the game loads.
bool Finish(const fs::path& from, const fs::path& to, double peakDb, std::string& error) {
  auto wav = WavFile::Read(from, error);
  if (!wav) {
    error = from.string() + " " + error;
    return false;
  }
  float peak = 0;
  for (float s : wav->samples) peak = std::max(peak, std::fabs(s));
  if (peak <= 1e-5f) {
    error = "sox made a silent clip";
    return false;
  }
  const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
  for (float& s : wav->samples) s *= gain;
  if (!wav->Write(to, error)) {
    error = to.string() + " " + error;
    return false;
  }
  std::error_code ec;
  fs::remove(from, ec);
  return true;
}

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

bool SoundMaker::MakeClip(const ContentData::SoundClip& clip, int sampleRate, const fs::path& out,
                          const fs::path& work, std::string& error) {
  std::error_code ec;
  fs::create_directories(work, ec);
  const fs::path raw = work / "raw.wav";
  std::vector<std::string> argv = SoxHead(sampleRate, raw);
  argv.insert(argv.end(), clip.sox.begin(), clip.sox.end());
  if (!RunSox(argv, error)) return false;
  return Finish(raw, out, kEffectPeakDb, error);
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
  return Finish(mixed, out, kTunePeakDb, error);
}

}  // namespace contentgen
