#include "distance_field.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Large enough to lose against any real squared distance of a picture this tool makes,
// small enough that float arithmetic on it stays finite.
constexpr float kInf = 1e10f;

// One line of the exact Euclidean distance transform (Felzenszwalb and Huttenlocher): f
// holds squared distances along the line; out gets the lower envelope of the parabolas
// rooted at each sample.
void Transform1D(const float* f, float* out, int n, int* v, float* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    const float fq = f[q] + static_cast<float>(q) * static_cast<float>(q);
    float s;
    for (;;) {
      const int p = v[k];
      s = (fq - (f[p] + static_cast<float>(p) * static_cast<float>(p))) /
          (2.0f * static_cast<float>(q - p));
      if (s > z[k] || k == 0) break;
      --k;
    }
    if (s <= z[k]) {  // only when k == 0: q's parabola is lowest everywhere so far
      v[0] = q;
      continue;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const float d = static_cast<float>(q - v[k]);
    out[q] = d * d + f[v[k]];
  }
}

// Squared distance of every pixel to the nearest pixel where `inside` holds. Both passes
// run along rows (the picture is transposed in between), which keeps memory access
// sequential.
std::vector<float> SquaredDistance(const std::vector<std::uint8_t>& inside, int w, int h) {
  const int n = std::max(w, h);
  std::vector<float> out(n), z(n + 1);
  std::vector<int> v(n);
  // Pass 1 along columns, done as rows of the transposed picture (h wide, w tall).
  std::vector<float> t(static_cast<std::size_t>(w) * h);
  std::vector<float> line(n);
  for (int x = 0; x < w; ++x) {
    bool any = false;
    for (int y = 0; y < h; ++y) {
      const bool in = inside[static_cast<std::size_t>(y) * w + x] != 0;
      line[y] = in ? 0.0f : kInf;
      any = any || in;
    }
    float* row = &t[static_cast<std::size_t>(x) * h];
    if (!any) {
      std::fill(row, row + h, kInf);
      continue;
    }
    Transform1D(line.data(), row, h, v.data(), z.data());
  }
  // Transpose back and run along the rows.
  std::vector<float> g(static_cast<std::size_t>(w) * h);
  constexpr int kBlock = 32;
  for (int by = 0; by < h; by += kBlock)
    for (int bx = 0; bx < w; bx += kBlock)
      for (int y = by; y < std::min(h, by + kBlock); ++y)
        for (int x = bx; x < std::min(w, bx + kBlock); ++x)
          g[static_cast<std::size_t>(y) * w + x] = t[static_cast<std::size_t>(x) * h + y];
  for (int y = 0; y < h; ++y) {
    float* row = &g[static_cast<std::size_t>(y) * w];
    Transform1D(row, out.data(), w, v.data(), z.data());
    std::copy(out.begin(), out.begin() + w, row);
  }
  return g;
}

}  // namespace

DistanceField DistanceField::FromCoverage(const std::vector<std::uint8_t>& coverage, int w, int h,
                                          float unit) {
  DistanceField df;
  df.width_ = w;
  df.height_ = h;
  std::vector<std::uint8_t> in(coverage.size()), out(coverage.size());
  bool any = false;
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    in[i] = coverage[i] >= 128;
    out[i] = !in[i];
    any = any || in[i];
  }
  df.d_.assign(static_cast<std::size_t>(w) * h, static_cast<float>(w + h) / unit);
  if (!any) return df;
  const std::vector<float> toInside = SquaredDistance(in, w, h);
  const std::vector<float> toOutside = SquaredDistance(out, w, h);
  const float inv = 1.0f / unit;
  for (std::size_t i = 0; i < df.d_.size(); ++i) {
    // Half a pixel moves the zero crossing onto the boundary between the two kinds of
    // pixel rather than onto their centres.
    const float d = in[i] ? -(std::sqrt(toOutside[i]) - 0.5f) : std::sqrt(toInside[i]) - 0.5f;
    df.d_[i] = d * inv;
  }
  return df;
}

float DistanceField::At(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return d_[static_cast<std::size_t>(y) * width_ + x];
}

float DistanceField::Sample(float x, float y) const {
  const float fx = x - 0.5f, fy = y - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  const float a = At(x0, y0) * (1 - tx) + At(x0 + 1, y0) * tx;
  const float b = At(x0, y0 + 1) * (1 - tx) + At(x0 + 1, y0 + 1) * tx;
  return a * (1 - ty) + b * ty;
}

}  // namespace contentgen
