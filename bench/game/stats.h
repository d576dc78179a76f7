// Order statistics of a benchmark's samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

// The `q`-quantile (0..1) by the nearest rank: the smallest sample with at least q of the
// samples at or below it. 0 for no samples.
inline double Quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

inline double Median(const std::vector<double>& samples) { return Quantile(samples, 0.5); }

}  // namespace bench
