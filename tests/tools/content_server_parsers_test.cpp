// The content server's readers of request bodies, fed the way a network delivers bytes:
// in pieces split anywhere, including inside a delimiter or a chunk's size line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_server/body_decoder.h"
#include "content_server/multipart_reader.h"

namespace {

// --- multipart forms ---

struct Part {
  std::string name;
  // The marker keeps a part without a file name apart from one whose file name is empty, which
  // would show as "".
  std::string fileName;  // "-": none
  std::string bytes;
};

// Records what the reader reports, in order. Each callback answers true, so the handler never asks
// the reader to stop and a failed read comes from the bytes alone.
class Collect : public MultipartReader::Handler {
 public:
  std::vector<Part> parts;
  bool OnPartBegin(const MultipartReader::PartHeaders& h) override {
    parts.push_back({h.name, h.fileName.value_or("-"), {}});
    return true;
  }
  bool OnPartData(std::string_view bytes) override {
    // Appends, because one part's data may come in several calls when the split falls inside it.
    // It relies on OnPartBegin having added the part first.
    parts.back().bytes.append(bytes);
    return true;
  }
  bool OnPartEnd() override { return true; }
};

struct FormCase {
  const char* name;
  std::string body;  // boundary "XyZ"
  // When false, the test ignores the parts, so the failing rows leave them empty.
  bool complete;
  std::vector<Part> parts;
};

class MultipartReaderTest : public ::testing::TestWithParam<FormCase> {};

// Every split of the body into two pieces reads the same as the whole.
TEST_P(MultipartReaderTest, ReadsTheSameHoweverTheBytesArrive) {
  const FormCase& c = GetParam();
  // Both ends are included: split 0 feeds an empty piece first and split size() an empty piece
  // last, so Feed has to accept empty input as well.
  for (std::size_t split = 0; split <= c.body.size(); ++split) {
    // The reader and the collector carry state from piece to piece, so each split needs a fresh
    // pair.
    Collect collect;
    MultipartReader reader("XyZ", collect);
    // The && keeps the second piece from a reader that has already refused the first.
    const bool ok = reader.Feed(c.body.substr(0, split)) && reader.Feed(c.body.substr(split));
    // A refusal by Feed and a form that merely stops early count alike as not complete.
    ASSERT_EQ(ok && reader.complete(), c.complete) << "split at " << split;
    if (!c.complete) continue;
    ASSERT_EQ(collect.parts.size(), c.parts.size()) << "split at " << split;
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(collect.parts[i].name, c.parts[i].name);
      EXPECT_EQ(collect.parts[i].fileName, c.parts[i].fileName);
      EXPECT_EQ(collect.parts[i].bytes, c.parts[i].bytes) << "split at " << split;
    }
  }
}

// One whole part without a closing delimiter. The line break after "log" belongs to the delimiter
// that must follow, so the part's data is "log" alone.
const std::string kCo = "--XyZ\r\nContent-Disposition: form-data; name=\"co\"\r\n\r\nlog\r\n";

// The line break just before a delimiter is not data: the log form's body has "line
// two\r\n\r\n--XyZ--" and the part keeps "line two\r\n". In the almost-a-delimiter row,
// "\r\n--XyA" departs from the boundary at its last letter and "\r\n--Xy" is cut short by a line
// break, so a reader that held those bytes back has to hand them on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Forms, MultipartReaderTest,
    ::testing::Values(
        FormCase{"TheGamesLogForm",
                 kCo + "--XyZ\r\nContent-Disposition: form-data; name=\"s\"; filename=\"a.txt\"\r\n"
                       "Content-Type: text/plain\r\n\r\nline one\r\nline two\r\n\r\n--XyZ--\r\n",
                 true,
                 {{"co", "-", "log"}, {"s", "a.txt", "line one\r\nline two\r\n"}}},
        // Bytes that look like the start of a delimiter are data until proven otherwise.
        FormCase{"AlmostADelimiterInTheData",
                 "--XyZ\r\nContent-Disposition: form-data; name=\"s\"; filename=\"b\"\r\n\r\n"
                 "\r\n--XyA\r\n--Xy\r\n--XyZ--",
                 true,
                 {{"s", "b", "\r\n--XyA\r\n--Xy"}}},
        FormCase{"PreambleAndEpilogue",
                 "ignored text\r\n" + kCo + "--XyZ--\r\nmore ignored text",
                 true,
                 {{"co", "-", "log"}}},
        FormCase{"EmptyPart",
                 "--XyZ\r\nContent-Disposition: form-data; name=\"e\"\r\n\r\n\r\n--XyZ--",
                 true,
                 {{"e", "-", ""}}},
        FormCase{"NoClosingDelimiter", kCo, false, {}},
        FormCase{"NotFormData",
                 "--XyZ\r\nContent-Disposition: attachment; name=\"co\"\r\n\r\nx\r\n--XyZ--",
                 false,
                 {}},
        FormCase{"BackslashIsKept",
                 "--XyZ\r\nContent-Disposition: form-data; name=\"s\"; filename=\"..\\x\"\r\n\r\n"
                 "x\r\n--XyZ--",
                 true,
                 {{"s", "..\\x", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoundaryCase {
  const char* name;
  const char* contentType;
  const char* boundary;  // "": none
};

class MultipartBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(MultipartBoundaryTest, IsTakenFromTheContentType) {
  const auto boundary = MultipartReader::BoundaryOf(GetParam().contentType);
  // No boundary and an empty one compare the same here, which is what lets a row write "" for a
  // refused content type.
  EXPECT_EQ(boundary.value_or(""), GetParam().boundary);
}

// The quoted row holds a semicolon and a space, so splitting the header at each semicolon would
// cut the value to "a. The media type and the parameter name are matched in any case, while the
// value is kept as written.
INSTANTIATE_TEST_SUITE_P(
    ContentTypes, MultipartBoundaryTest,
    ::testing::Values(BoundaryCase{"Plain", "multipart/form-data; boundary=abc", "abc"},
                      BoundaryCase{"Quoted", "multipart/form-data; boundary=\"a;b c\"", "a;b c"},
                      BoundaryCase{"AnyCase", "Multipart/Form-Data; charset=x; BOUNDARY=q", "q"},
                      BoundaryCase{"NotAForm", "text/plain; boundary=abc", ""},
                      BoundaryCase{"NoBoundary", "multipart/form-data", ""},
                      BoundaryCase{"TooLong",
                                   "multipart/form-data; boundary=aaaaaaaaaaaaaaaaaaaa"
                                   "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- bodies by length and in chunks ---

struct BodyCase {
  const char* name;
  bool chunked;
  // Rows with chunked set put 0 here, since the test does not pass it on for them.
  std::uint64_t length;  // for a body by length
  std::string bytes;     // what the client sends
  std::uint64_t limit;
  BodyDecoder::State state;
  // Compared, like the count of left bytes, only when the expected state is Done.
  std::string body;      // what the decoder hands on
  std::size_t left = 0;  // bytes that belong to the next request
};

class BodyDecoderTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyDecoderTest, DecodesTheSameHoweverTheBytesArrive) {
  const BodyCase& c = GetParam();
  for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
    // Both kinds take the limit when they are made, so a declared length above it can be refused
    // before a body byte arrives.
    BodyDecoder decoder =
        c.chunked ? BodyDecoder::Chunked(c.limit) : BodyDecoder::Length(c.length, c.limit);
    std::string body;
    const auto receive = [&](std::string_view bytes) {
      body.append(bytes);
      return true;
    };
    // Feed returns how many bytes it took. With "hiGET /", length 2 and split 4, the first piece
    // is "hiGE" and used is 2; the second piece is then held back, and 7 - 2 leaves the 5 bytes of
    // the next request.
    std::size_t used = decoder.Feed(std::string_view(c.bytes).substr(0, split), receive);
    // A count below split means the decoder stopped inside the first piece, and feeding on would
    // skip the bytes between. When the body ends exactly at the split, the finished decoder is fed
    // again and must take nothing more.
    if (used == split) used += decoder.Feed(std::string_view(c.bytes).substr(split), receive);
    EXPECT_EQ(decoder.state(), c.state) << "split at " << split;
    if (c.state != BodyDecoder::State::Done) continue;
    EXPECT_EQ(body, c.body) << "split at " << split;
    EXPECT_EQ(c.bytes.size() - used, c.left) << "split at " << split;
  }
}

using S = BodyDecoder::State;
// Sizes are hexadecimal: "a" announces 10 bytes, which just fits the limit of 10, while 6 + 6 = 12
// goes past it at the second size line, before that chunk's data. Sixteen f digits are 2^64 - 1,
// and that row expects Malformed, not TooLarge. The row over the limit by length has no bytes, so
// its loop runs once, with two empty pieces.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyDecoderTest,
    ::testing::Values(
        BodyCase{"ByLength", false, 5, "hello", 100, S::Done, "hello"},
        BodyCase{"ByLengthThenTheNextRequest", false, 2, "hiGET /", 100, S::Done, "hi", 5},
        BodyCase{"LengthOverTheLimit", false, 101, "", 100, S::TooLarge, ""},
        BodyCase{"Chunks", true, 0, "5\r\nhello\r\n1;ext=1\r\n!\r\n0\r\n\r\n", 100, S::Done,
                 "hello!"},
        BodyCase{"ChunksWithTrailers", true, 0, "2\r\nhi\r\n0\r\nX-Sum: 1\r\n\r\nGET", 100, S::Done,
                 "hi", 3},
        BodyCase{"ChunksUpToTheLimit", true, 0, "a\r\n0123456789\r\n0\r\n\r\n", 10, S::Done,
                 "0123456789"},
        BodyCase{"ChunksPastTheLimit", true, 0, "6\r\n012345\r\n6\r\n", 10, S::TooLarge, ""},
        BodyCase{"AHugeChunkSize", true, 0, "ffffffffffffffff\r\n", 1 << 20, S::Malformed, ""},
        BodyCase{"NotHex", true, 0, "x\r\n", 100, S::Malformed, ""},
        BodyCase{"NoLineBreakAfterTheData", true, 0, "2\r\nhiXX\r\n", 100, S::Malformed, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
