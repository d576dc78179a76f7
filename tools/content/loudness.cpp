/*
 * Measures a clip's loudness and scales the clip to a target. Blocks filters each channel, adds up
 * the squared output and averages it over overlapping windows; Integrated gates those averages and
 * turns them into one LUFS figure, which a caller hands to Normalize. Blocks hold linear power
 * rather than decibels, so those of several clips can be joined before Integrated.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen {

namespace {

struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  // Transposed direct form II: z1 and z2 carry state between calls, so samples must arrive in
  // order.
  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting filters at any sample rate, from their analogue prototypes (the
// coefficients BS.1770 gives for 48 kHz are these at fs = 48000).
Biquad Shelf(double fs) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass(double fs) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double ToLufs(double meanSquare) {
  return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : Loudness::kSilent;
}

}  // namespace

std::vector<double> Loudness::Blocks(const WavFile& wav) {
  const std::size_t frames = wav.frameCount();
  if (frames == 0 || wav.sampleRate <= 0) return {};
  const std::size_t block = static_cast<std::size_t>(std::lround(kBlockSeconds * wav.sampleRate));
  const std::size_t step = static_cast<std::size_t>(std::lround(kStepSeconds * wav.sampleRate));
  // Squared weighted samples summed over channels, padded to one block at least.
  std::vector<double> power(std::max(frames, block), 0.0);
  for (int c = 0; c < wav.channels; ++c) {
    // Fresh filters for each channel, so one channel's state never leaks into the next.
    Biquad shelf = Shelf(wav.sampleRate), pass = HighPass(wav.sampleRate);
    for (std::size_t f = 0; f < frames; ++f) {
      const double y = pass.Step(shelf.Step(wav.samples[f * wav.channels + c]));
      power[f] += y * y;
    }
  }
  // Prefix sums make each block's total a single subtraction despite the overlap.
  std::vector<double> sums(power.size() + 1, 0.0);
  for (std::size_t i = 0; i < power.size(); ++i) sums[i + 1] = sums[i] + power[i];
  std::vector<double> blocks;
  // A tail that fills no whole block is dropped: 1 s at 48 kHz gives starts 0 to 28800 in steps of
  // 4800, 7 blocks.
  for (std::size_t start = 0; start + block <= power.size(); start += step)
    blocks.push_back((sums[start + block] - sums[start]) / static_cast<double>(block));
  return blocks;
}

double Loudness::Integrated(const std::vector<double>& blocks) {
  const auto mean = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double b : blocks) {
      if (ToLufs(b) > gate) {
        sum += b;
        ++n;
      }
    }
    return n > 0 ? sum / n : 0.0;
  };
  const double absolute = mean(-70.0);
  // Blocks that pass the gate have positive power, so zero means none passed.
  if (absolute <= 0) return kSilent;
  // The second gate follows the first mean: -23 LUFS puts it at -33, and it never drops below -70.
  return ToLufs(mean(std::max(-70.0, ToLufs(absolute) - 10.0)));
}

double Loudness::Normalize(WavFile& wav, double measured, double target, double ceilingDb) {
  float peak = 0;
  for (float v : wav.samples) peak = std::max(peak, std::fabs(v));
  if (peak <= 0 || measured <= kSilent) return 0;
  // With -30 measured, target -16, peak 0.5 and ceiling -1, the ceiling wins: 5.02 dB, not 14.
  const double gainDb = std::min(target - measured, ceilingDb - 20.0 * std::log10(peak));
  const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  for (float& v : wav.samples) v *= gain;
  return gainDb;
}

}  // namespace contentgen
