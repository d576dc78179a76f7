// Pictures for tests: PNG files whose pixels a test chooses, so it can check what a
// decoded texture holds. Pixel (x, y) is counted from the picture's top-left corner, as
// the file stores it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

using Rgba = std::array<std::uint8_t, 4>;

// Writes a PNG (making missing folders); false with `error` on failure.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::function<Rgba(int x, int y)>& pixel, std::string* error = nullptr);
// The same picture as PNG bytes.
std::vector<std::uint8_t> EncodePng(int width, int height,
                                    const std::function<Rgba(int x, int y)>& pixel);
// A black picture of one bit per pixel, as PNG bytes: a few kilobytes for every
// 12000 x 12000 pixels it declares, which a decoder turns into gigabytes.
std::vector<std::uint8_t> EncodeBlackPng1Bit(int width, int height);

}  // namespace test
