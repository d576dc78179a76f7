/*
 * Encodes small generated textures to JPEG and PNG, decodes the bytes again with stb_image and
 * compares size, orientation and colours with the source. Quadrants builds the source picture, and
 * Decode turns bytes into a Decoded whose At takes the texture's own bottom-up coordinates, so
 * both sides of a comparison use the same x and y. The last test goes through Graphics::SaveJPG
 * and a real file to check overwriting and error reports.
 */
#include "platform/render/image_encoding.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/graphics.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

using engine::ImageEncoding;
using engine::Texture;

namespace {

// Four quadrants of different colours; the bottom-left one red, so a flipped picture shows.
std::unique_ptr<Texture> Quadrants(int w, int h) {
  auto picture = std::make_unique<Texture>("quadrants", w, h);
  Texture& t = *picture;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer halves: in a 10 by 6 picture x 0..4 is left and y 0..2 is bottom. Only the
      // top-right quadrant has an alpha below 255, so a lost alpha shows there.
      const bool right = x >= w / 2, top = y >= h / 2;
      t.SetPixel(x, y,
                 !right && !top  ? Texture::Pixel{255, 0, 0, 255}
                 : right && !top ? Texture::Pixel{0, 255, 0, 255}
                 : !right && top ? Texture::Pixel{0, 0, 255, 255}
                                 : Texture::Pixel{255, 255, 255, 128});
    }
  return picture;
}

struct Decoded {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;  // top row first, as files keep them
  std::array<int, 4> At(int x, int yFromBottom) const {
    // The row is flipped because the file's first row is the top one: with w 10 and h 6, At(2, 0)
    // reads row 5, at index (5 * 10 + 2) * 4 = 208. Nothing is range-checked, so x must stay below
    // w and yFromBottom below h.
    const std::size_t i = (static_cast<std::size_t>(h - 1 - yFromBottom) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// The final 4 asks for RGBA whatever the file holds, which keeps four bytes per pixel for At and
// gives a JPEG alpha 255. Bytes that do not decode leave rgba empty.
Decoded Decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  int channels = 0;
  unsigned char* px =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.w, &d.h, &channels, 4);
  if (px) {
    d.rgba.assign(px, px + static_cast<std::size_t>(d.w) * d.h * 4);
    // The pixels belong to stb_image, so they are released here once copied.
    stbi_image_free(px);
  }
  return d;
}

struct JpegCase {
  int quality;
  int tolerance;  // per channel, 0..255
};

class JpegRoundTrip : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegRoundTrip, KeepsSizeOrientationAndColoursWithinTheQualitysLoss) {
  const auto picture = Quadrants(64, 48);
  const Texture& t = *picture;
  const auto bytes = ImageEncoding::EncodeToJPG(t, GetParam().quality);
  // An assertion, not an expectation: the test must end here before bytes 0 and 1 are read from a
  // result too short to hold them.
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);  // a JPEG start-of-image marker
  EXPECT_EQ(bytes[1], 0xD8);
  const Decoded d = Decode(bytes);
  ASSERT_EQ(d.w, 64);
  ASSERT_EQ(d.h, 48);
  struct Probe {
    int x, y;
    std::array<int, 3> rgb;
  };
  // Each probe lies 24 pixels sideways and 16 pixels up or down from the colour borders at x 32
  // and y 24, where lossy coding mixes neighbours. The top right expects full white, so its alpha
  // of 128 is dropped and not multiplied into the colour.
  for (const Probe& p : {Probe{8, 8, {255, 0, 0}}, Probe{56, 8, {0, 255, 0}},
                         Probe{8, 40, {0, 0, 255}}, Probe{56, 40, {255, 255, 255}}}) {
    const auto c = d.At(p.x, p.y);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(c[static_cast<std::size_t>(k)], p.rgb[static_cast<std::size_t>(k)],
                  GetParam().tolerance)
          << "at " << p.x << "," << p.y << " channel " << k;
    EXPECT_EQ(c[3], 255);  // JPEG keeps no alpha
  }
}

INSTANTIATE_TEST_SUITE_P(Qualities, JpegRoundTrip,
                         ::testing::Values(JpegCase{85, 12}, JpegCase{50, 24}),
                         [](const auto& info) {
                           return "Quality" + std::to_string(info.param.quality);
                         });

TEST(Jpeg, LowerQualityMakesSmallerFiles) {
  Texture t("noise", 128, 128);
  // The fixed start value and unsigned wrap-around give the same noise on each run. Noise is full
  // of fine detail, which low quality throws away, so the two sizes differ clearly.
  std::uint32_t s = 1;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      s = s * 1664525u + 1013904223u;
      t.SetPixel(x, y,
                 {static_cast<std::uint8_t>(s >> 24), static_cast<std::uint8_t>(s >> 16),
                  static_cast<std::uint8_t>(s >> 8), 255});
    }
  EXPECT_LT(ImageEncoding::EncodeToJPG(t, 20).size(), ImageEncoding::EncodeToJPG(t, 95).size());
}

TEST(Png, RoundTripsEveryPixelWithAlpha) {
  const auto picture = Quadrants(10, 6);
  const Texture& t = *picture;
  const Decoded d = Decode(ImageEncoding::EncodeToPNG(t));
  ASSERT_EQ(d.w, 10);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const auto p = t.GetPixel(x, y);
      const auto c = d.At(x, y);
      // PNG is lossless, so the comparison is exact, alpha included. The outer parentheses keep
      // the commas in the braces from splitting the macro's arguments.
      EXPECT_EQ(c, (std::array<int, 4>{p[0], p[1], p[2], p[3]}));
    }
}

TEST(Pictures, AreWrittenOverAnEarlierFileAndAFailureSaysWhere) {
  test::TestWorld world;
  const auto path = world.dataDir() / "ScreenShot.jpg";
  std::string error;
  ASSERT_TRUE(engine::Graphics::SaveJPG(*Quadrants(32, 32), path, 50, error)) << error;
  // The second picture has another size, so reading back 8 by 16 proves that it replaced the
  // first.
  ASSERT_TRUE(engine::Graphics::SaveJPG(*Quadrants(8, 16), path, 50, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const Decoded d = Decode(bytes);
  EXPECT_EQ(d.w, 8);
  EXPECT_EQ(d.h, 16);
  EXPECT_FALSE(engine::Graphics::SaveJPG(*Quadrants(8, 8), world.dataDir() / "no/such/dir/x.jpg",
                                         50, error));
  EXPECT_NE(error.find("no/such/dir"), std::string::npos);
  // The path is writable here; the save must fail because a 0 by 0 texture has no pixels to
  // encode.
  EXPECT_FALSE(engine::Graphics::SaveJPG(Texture("empty", 0, 0), path, 50, error));
}

}  // namespace
