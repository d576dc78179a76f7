/*
 * Turns a text into a finished clip by way of two scratch files: espeak-ng speaks into the first,
 * sox trims it into the second, and the rest happens in memory. The level is set only after
 * trimming, so the silence around the speech has no part in the measurement. Each step needs the
 * one before, and the first failure ends the run with an error.
 */
#include "voice_maker.h"

#include <algorithm>

#include "loudness.h"
#include "process_runner.h"
#include "wav_file.h"

namespace contentgen {

namespace fs = std::filesystem;

bool VoiceMaker::Make(const ContentData::Voice& voice, const std::string& text, const fs::path& out,
                      const fs::path& work, std::string& error) {
  std::error_code ec;
  fs::create_directories(work, ec);
  const fs::path raw = work / "said.wav", trimmed = work / "trimmed.wav";
  const std::vector<std::string> say = {"espeak-ng",
                                        "-v",
                                        voice.espeakVoice,
                                        "-s",
                                        std::to_string(voice.speed),
                                        "-p",
                                        std::to_string(voice.pitch),
                                        "-w",
                                        raw.string(),
                                        "--",
                                        text};
  // The "--" ends the options, so a text that begins with a dash is still spoken.
  auto r = ProcessRunner::Run(say);
  if (!r.ok()) {
    error = ProcessRunner::Describe(say) + " failed: " + r.output;
    return false;
  }
  // Silence off both ends (0.5% of full scale for 10 ms counts as sound), a breath of
  // padding back on, written as float so nothing clips before the level is set.
  const std::vector<std::string> trim = {"sox",        "-R",      "-D",
                                         raw.string(), "-e",      "floating-point",
                                         "-b",         "32",      trimmed.string(),
                                         "silence",    "1",       "0.01",
                                         "0.5%",       "reverse", "silence",
                                         "1",          "0.01",    "0.5%",
                                         "reverse",    "pad",     "0.03",
                                         "0.06"};
  // The silence effect here trims only the start, so the sound is reversed, trimmed again and
  // turned back. The pad adds 0.03 s before and 0.06 s after.
  r = ProcessRunner::Run(trim);
  if (!r.ok()) {
    error = ProcessRunner::Describe(trim) + " failed: " + r.output;
    return false;
  }
  auto wav = WavFile::Read(trimmed, error);
  if (!wav) {
    error = trimmed.string() + " " + error;
    return false;
  }
  // Padding alone makes 0.09 s, so a clip that was all silence falls just under this limit.
  if (wav->Duration() < 0.1) {
    error = "espeak-ng said nothing for \"" + text + "\"";
    return false;
  }
  Loudness::Normalize(*wav, Loudness::Integrated(*wav), kNarratorLufs, kCeilingDb);
  // 5 ms fades keep the cut ends from clicking.
  const std::size_t fade = std::min<std::size_t>(wav->samples.size() / 2,
                                                 static_cast<std::size_t>(wav->sampleRate / 200));
  // At 22050 Hz the ramp is 110 samples; the cap at half the clip keeps the two ramps from
  // overlapping. Fading after the levelling can only lower a peak, so the ceiling still holds.
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    wav->samples[i] *= g;
    wav->samples[wav->samples.size() - 1 - i] *= g;
  }
  if (!wav->Write(out, error)) {
    error = out.string() + " " + error;
    return false;
  }
  fs::remove(raw, ec);
  fs::remove(trimmed, ec);
  return true;
}

}  // namespace contentgen
