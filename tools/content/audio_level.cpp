#include "audio_level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace contentgen {

namespace {

double ToDb(double linear) { return linear > 1e-6 ? 20.0 * std::log10(linear) : -120.0; }

}  // namespace

AudioLevel::Levels AudioLevel::Measure(const WavFile& wav) {
  Levels l;
  l.duration = wav.Duration();
  double peak = 0;
  int run = 0;
  for (float s : wav.samples) {
    const double a = std::fabs(s);
    peak = std::max(peak, a);
    if (a >= 0.999) {
      if (++run == 3) ++l.fullScaleRuns;
    } else {
      run = 0;
    }
  }
  l.peakDb = ToDb(peak);

  // 10 ms windows (mono mix); windows 30 dB below the loudest one or under -60 dBFS are
  // pauses and do not count.
  const std::size_t frames = wav.frameCount();
  const std::size_t window =
      std::max<std::size_t>(1, static_cast<std::size_t>(wav.sampleRate / 100));
  struct Window {
    double sum = 0;  // of squared samples
    std::size_t length = 0;
  };
  std::vector<Window> windows;
  for (std::size_t start = 0; start < frames; start += window) {
    const std::size_t end = std::min(frames, start + window);
    Window w;
    w.length = end - start;
    for (std::size_t f = start; f < end; ++f) {
      double m = 0;
      for (int c = 0; c < wav.channels; ++c) m += wav.samples[f * wav.channels + c];
      m /= wav.channels;
      w.sum += m * m;
    }
    windows.push_back(w);
  }
  if (windows.empty()) return l;
  double loudest = 0;
  for (const Window& w : windows)
    loudest = std::max(loudest, w.sum / static_cast<double>(w.length));
  const double gate = std::max(loudest * 1e-3, 1e-6);
  // Every sample of the windows that count weighs the same: a short last window must not
  // count as much as a full one.
  double total = 0;
  std::size_t counted = 0;
  for (const Window& w : windows) {
    if (w.sum / static_cast<double>(w.length) >= gate) {
      total += w.sum;
      counted += w.length;
    }
  }
  if (counted > 0) l.activeRmsDb = ToDb(std::sqrt(total / static_cast<double>(counted)));
  return l;
}

double AudioLevel::Normalize(WavFile& wav, double targetDb, double ceilingDb) {
  const Levels l = Measure(wav);
  if (l.activeRmsDb <= -119) return 0;
  double gainDb = targetDb - l.activeRmsDb;
  gainDb = std::min(gainDb, ceilingDb - l.peakDb);
  const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  for (float& s : wav.samples) s *= gain;
  return gainDb;
}

}  // namespace contentgen
