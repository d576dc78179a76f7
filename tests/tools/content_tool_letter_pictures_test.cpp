// The letters a child learns from, as the content build paints them with the game's own
// letter styles and font: every national letter on a cube face and a tile is its base
// letter with its mark added (not the bare letter, not a box for a glyph the font lacks),
// the capital sharp s is its own letter, and the small a is the single-storey a of
// handwriting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <regex>

#include <stb_image.h>

#include "color.h"
#include "content_data.h"
#include "letter_art_maker.h"
#include "utf8.h"

namespace fs = std::filesystem;
using contentgen::ContentData;
using contentgen::LetterArtMaker;
using contentgen::Utf8;

namespace {

fs::path SourceDir() {
  const char* dir = std::getenv("TESSARO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

// Which pixels of a picture are the letter's fill (its colour in the style), as rows.
struct Mask {
  int w = 0, h = 0;
  std::vector<bool> on;
  bool At(int x, int y) const { return on[static_cast<std::size_t>(y * w + x)]; }
  int Count() const { return static_cast<int>(std::count(on.begin(), on.end(), true)); }
};

Mask LetterPixels(const unsigned char* px, int stride, int x0, int y0, int w, int h,
                  const std::string& letterColour) {
  const auto c = contentgen::Color::Parse(letterColour);
  Mask m;
  m.w = w;
  m.h = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + ((y0 + y) * stride + x0 + x) * 4;
      const double dr = p[0] - c->r * 255, dg = p[1] - c->g * 255, db = p[2] - c->b * 255;
      m.on.push_back(p[3] > 128 && dr * dr + dg * dg + db * db < 30 * 30);
    }
  return m;
}

int Overlap(const Mask& a, const Mask& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.on.size(); ++i) n += a.on[i] && b.on[i];
  return n;
}

// The overlap with `b` moved sideways as far as fits best: a letter is centred by its
// whole shape, so an acute to the right moves the body of the í a little to the left.
int BestOverlap(const Mask& a, const Mask& b) {
  int best = 0;
  for (int dx = -a.w / 6; dx <= a.w / 6; ++dx) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = std::max(0, -dx); x < std::min(a.w, a.w - dx); ++x)
        n += a.At(x, y) && b.At(x + dx, y);
    best = std::max(best, n);
  }
  return best;
}

double Iou(const Mask& a, const Mask& b) {
  const int both = Overlap(a, b);
  return static_cast<double>(both) / (a.Count() + b.Count() - both);
}

// The rows spanned by the largest counter (a hole of the letter not open to the edge).
int LargestCounterHeight(const Mask& m) {
  std::vector<int> region(m.on.size(), -1);
  std::vector<std::pair<int, int>> span;  // per region: top and bottom row
  std::vector<bool> open;
  for (int start = 0; start < m.w * m.h; ++start) {
    if (m.on[start] || region[start] >= 0) continue;
    const int id = static_cast<int>(span.size());
    span.push_back({m.h, -1});
    open.push_back(false);
    std::deque<int> todo = {start};
    region[start] = id;
    while (!todo.empty()) {
      const int i = todo.front();
      todo.pop_front();
      const int x = i % m.w, y = i / m.w;
      span[id] = {std::min(span[id].first, y), std::max(span[id].second, y)};
      if (x == 0 || y == 0 || x == m.w - 1 || y == m.h - 1) open[id] = true;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= m.w || ny >= m.h) continue;
        const int j = ny * m.w + nx;
        if (!m.on[j] && region[j] < 0) {
          region[j] = id;
          todo.push_back(j);
        }
      }
    }
  }
  int best = 0;
  for (std::size_t id = 0; id < span.size(); ++id)
    if (!open[id]) best = std::max(best, span[id].second - span[id].first + 1);
  return best;
}

class LetterPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    contentgen::ProblemList ignored;
    data_ = std::make_unique<ContentData>(ContentData::Load(SourceDir(), ignored));
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("tessaro-letter-pictures-" + std::to_string(rd()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Paints `letters` with the style of stage `etap` as its faces and tiles; the faces of
  // each letter under its own name (case kept).
  void Paint(int etap, const std::u32string& letters) {
    const auto& stage = data_->stages.at(static_cast<std::size_t>(etap - 1));
    style_ = data_->FindStyle(stage.letterStyle);
    ASSERT_NE(style_, nullptr);
    LetterArtMaker::Request r;
    r.style = style_;
    r.fontFile = data_->fontDir / style_->font;
    // Half the game's sizes: the same painting, a quarter of the pixels to look at.
    r.textureSize = data_->textureSize / 2;
    r.spriteCell = data_->spriteCell / 2;
    r.stageNumber = etap;
    for (char32_t c : letters) r.faceLetters.push_back({c, c});
    r.tileLetters = letters;
    r.texturesDir = root_ / "textures";
    r.spritesDir = root_ / "sprites";
    fs::create_directories(r.texturesDir);
    fs::create_directories(r.spritesDir);
    std::string error;
    ASSERT_TRUE(LetterArtMaker::Make(r, error)) << error;
    // The tiles' places in the atlas (rectangles count from the bottom-left).
    std::ifstream in(r.spritesDir / (style_->name + ".atlas.json"));
    const std::string atlas((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex tile(R"re("name": "([^"]+)", "rect": \[(\d+), (\d+), (\d+), (\d+)\])re");
    for (auto it = std::sregex_iterator(atlas.begin(), atlas.end(), tile);
         it != std::sregex_iterator(); ++it)
      tiles_[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
    int comps = 0;
    if (atlasPx_) stbi_image_free(atlasPx_);
    atlasPx_ =
        stbi_load((r.spritesDir / (style_->name + ".png")).c_str(), &atlasW_, &atlasH_, &comps, 4);
    ASSERT_NE(atlasPx_, nullptr);
  }
  ~LetterPictures() override {
    if (atlasPx_) stbi_image_free(atlasPx_);
  }

  Mask Picture(bool cube, char32_t c) { return cube ? Face(c) : Tile(c); }

  Mask Face(char32_t c) {
    const fs::path file =
        root_ / "textures" / (LetterArtMaker::TextureName(style_->name, c) + ".png");
    int w = 0, h = 0, comps = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &comps, 4);
    EXPECT_NE(px, nullptr) << file;
    if (!px) return {};
    // The middle of the face: the frame around it is drawn in light colours too.
    const int inset = w / 8;
    Mask m = LetterPixels(px, w, inset, inset, w - 2 * inset, h - 2 * inset, style_->letter);
    stbi_image_free(px);
    return m;
  }

  Mask Tile(char32_t c) {
    const auto it = tiles_.find(LetterArtMaker::TileName(style_->name, c));
    EXPECT_NE(it, tiles_.end()) << Utf8::Encode(c);
    if (it == tiles_.end()) return {};
    const auto [x, y, size] = it->second;
    return LetterPixels(atlasPx_, atlasW_, x, atlasH_ - y - size, size, size, style_->letter);
  }

  std::unique_ptr<ContentData> data_;
  const ContentData::LetterStyle* style_ = nullptr;
  fs::path root_;
  std::map<std::string, std::tuple<int, int, int>> tiles_;
  unsigned char* atlasPx_ = nullptr;
  int atlasW_ = 0, atlasH_ = 0;
};

// Every letter outside ASCII of every language, with the letter it is built on (the small
// i's with a mark over them stand on the dotless i).
const std::map<char32_t, char32_t> kBase = {
    {U'Ą', U'A'}, {U'Ć', U'C'}, {U'Ę', U'E'}, {U'Ł', U'L'}, {U'Ń', U'N'}, {U'Ó', U'O'},
    {U'Ś', U'S'}, {U'Ź', U'Z'}, {U'Ż', U'Z'}, {U'Ä', U'A'}, {U'Ö', U'O'}, {U'Ü', U'U'},
    {U'À', U'A'}, {U'Â', U'A'}, {U'Ç', U'C'}, {U'É', U'E'}, {U'È', U'E'}, {U'Ê', U'E'},
    {U'Ë', U'E'}, {U'Î', U'I'}, {U'Ï', U'I'}, {U'Ô', U'O'}, {U'Ù', U'U'}, {U'Û', U'U'},
    {U'Ÿ', U'Y'}, {U'Ñ', U'N'}, {U'Á', U'A'}, {U'Í', U'I'}, {U'Ú', U'U'}, {U'Æ', U'A'},
    {U'Œ', U'O'}, {U'ą', U'a'}, {U'ć', U'c'}, {U'ę', U'e'}, {U'ł', U'l'}, {U'ń', U'n'},
    {U'ó', U'o'}, {U'ś', U's'}, {U'ź', U'z'}, {U'ż', U'z'}, {U'ä', U'a'}, {U'ö', U'o'},
    {U'ü', U'u'}, {U'à', U'a'}, {U'â', U'a'}, {U'ç', U'c'}, {U'é', U'e'}, {U'è', U'e'},
    {U'ê', U'e'}, {U'ë', U'e'}, {U'î', U'ı'}, {U'ï', U'ı'}, {U'ô', U'o'}, {U'ù', U'u'},
    {U'û', U'u'}, {U'ÿ', U'y'}, {U'ñ', U'n'}, {U'á', U'a'}, {U'í', U'ı'}, {U'ú', U'u'},
    {U'æ', U'a'}, {U'œ', U'o'}};

TEST_F(LetterPictures, EveryNationalLetterIsItsBaseLetterWithItsMarkOnCubesAndTiles) {
  struct Case {
    const char* name;
    int etap;  // whose style paints them
    bool capitals;
  };
  const Case cases[] = {{"capitals, stage 1", 1, true}, {"small letters, stage 7", 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string national;
    for (const auto& lang : data_->languages)
      for (char32_t l : c.capitals ? lang.alphabet->capitals() : lang.alphabet->smalls())
        if (l >= 0x80 && l != U'ẞ' && l != U'ß' && national.find(l) == std::u32string::npos)
          national.push_back(l);
    std::u32string letters = national;
    for (char32_t l : national) {
      ASSERT_TRUE(kBase.count(l)) << Utf8::Encode(l) << " has no base letter in this test";
      if (letters.find(kBase.at(l)) == std::u32string::npos) letters.push_back(kBase.at(l));
    }
    Paint(c.etap, letters);
    for (char32_t l : national) {
      SCOPED_TRACE(Utf8::Encode(l));
      for (const bool cube : {true, false}) {
        SCOPED_TRACE(cube ? "cube" : "tile");
        const Mask n = Picture(cube, l), b = Picture(cube, kBase.at(l));
        ASSERT_GT(b.Count(), 0);
        // The mark: fill the base letter does not have, a few percent of the letter at least.
        const int body = BestOverlap(n, b);
        EXPECT_GT(n.Count() - body, b.Count() / 30);
        // Æ and Œ join a second letter to their base; every other keeps its base's body.
        if (l != U'Æ' && l != U'Œ' && l != U'æ' && l != U'œ') {
          EXPECT_GT(body, b.Count() * 7 / 10);
        }
      }
    }
  }
}

TEST_F(LetterPictures, TheCapitalSharpSIsALetterOfItsOwn) {
  Paint(1, U"ẞßBSs");
  for (const bool cube : {true, false}) {
    SCOPED_TRACE(cube ? "cube" : "tile");
    const Mask sharp = Picture(cube, U'ẞ');
    ASSERT_GT(sharp.Count(), 0);
    for (char32_t other : {U'ß', U'B', U'S'}) {
      SCOPED_TRACE(Utf8::Encode(other));
      EXPECT_LT(Iou(sharp, Picture(cube, other)), 0.8);
    }
  }
}

TEST_F(LetterPictures, TheSmallAAndGAreTheShapesChildrenLearnToWrite) {
  // The single-storey a is an o with a stem: its counter is as tall as the o's (the
  // two-storey a of most typefaces has a small bowl under a hook). The single-storey g
  // has one counter and an open tail.
  Paint(7, U"aogd");
  const Mask a = Tile(U'a'), o = Tile(U'o'), g = Tile(U'g');
  const int oCounter = LargestCounterHeight(o);
  ASSERT_GT(oCounter, 10);
  EXPECT_GT(LargestCounterHeight(a), oCounter * 3 / 4);
  EXPECT_GT(LargestCounterHeight(g), oCounter * 3 / 4);
}

}  // namespace
