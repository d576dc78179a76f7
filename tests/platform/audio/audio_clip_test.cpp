/*
 * Checks the ways sound gets into an AudioClip: Load reads a file, Decode takes encoded bytes from
 * memory, and FromSamples wraps samples made in code. Each hands back a DecodeResult that converts
 * to true when it holds a clip and otherwise carries an error text. The file and memory routes are
 * compared sample for sample, and bad files or bytes must fail with an error naming the file or
 * clip.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio_test_support.h"

using engine::AudioClip;

namespace {

struct FileCase {
  const char* file;
  const char* name;
  int channels;
  int frequency;
  int samples;
};

// What sox wrote (see data/README.md): a Vorbis-coded tone and a 16-bit PCM chime.
const FileCase kFiles[] = {
    {"tone_a4_mono.ogg", "tone_a4_mono", 1, 22050, 11025},
    {"chime_stereo.wav", "chime_stereo", 2, 8000, 1600},
};

TEST(AudioClipTest, DecodesRealFilesWithTheirLengthRateAndChannels) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    AudioClip::DecodeResult r = AudioClip::Load(audio_test::DataDir() / c.file);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name, c.name);
    EXPECT_EQ(r.clip->channels(), c.channels);
    EXPECT_EQ(r.clip->frequency(), c.frequency);
    EXPECT_EQ(r.clip->samples(), c.samples);
    // Samples are counted per channel, so the length is samples over rate: 11025 / 22050 = 0.5 s
    // for the tone, 1600 / 8000 = 0.2 s for the chime.
    EXPECT_NEAR(r.clip->length(), static_cast<float>(c.samples) / c.frequency, 1e-6);
    // The data holds one value per channel for each sample, so the stereo chime has 1600 * 2 =
    // 3200 values.
    EXPECT_EQ(r.clip->data().size(), static_cast<std::size_t>(c.samples * c.channels));
  }
}

TEST(AudioClipTest, TheVorbisToneKeepsItsLoudness) {
  // sox's "vol 0.5": the decoded peak is half of full scale, give or take the codec.
  AudioClip::DecodeResult r = AudioClip::Load(audio_test::DataDir() / "tone_a4_mono.ogg");
  ASSERT_TRUE(r) << r.error;
  int peak = 0;
  for (std::int16_t s : r.clip->data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // The tolerance accepts a peak from about 14746 to 18021.
  EXPECT_NEAR(peak / 32767.0, 0.5, 0.05);
}

TEST(AudioClipTest, BytesFromMemoryDecodeAsTheFileDoes) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    std::ifstream in(audio_test::DataDir() / c.file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AudioClip::DecodeResult fromMemory = AudioClip::Decode(bytes.data(), bytes.size(), "voice");
    AudioClip::DecodeResult fromFile = AudioClip::Load(audio_test::DataDir() / c.file);
    ASSERT_TRUE(fromMemory) << fromMemory.error;
    ASSERT_TRUE(fromFile) << fromFile.error;
    EXPECT_EQ(fromMemory.clip->name, "voice");
    EXPECT_EQ(fromMemory.clip->data(), fromFile.clip->data());
  }
}

TEST(AudioClipTest, AFileThatIsNotSoundOrNotThereIsAnErrorNamingIt) {
  struct Case {
    const char* name;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"corrupt", audio_test::DataDir() / "broken.ogg"},
      {"missing", audio_test::DataDir() / "no_such_clip.wav"},
      {"a folder", audio_test::DataDir()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip::DecodeResult r = AudioClip::Load(c.file);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.file.string()), std::string::npos) << r.error;
  }
}

TEST(AudioClipTest, GarbageBytesFromMemoryAreAnErrorNamingTheClip) {
  // Starts like a WAV header and then turns into text. The embedded zeros would end a strlen
  // early, so the size comes from sizeof.
  const char bytes[] = "RIFF\x10\0\0\0WAVEnonsense";
  AudioClip::DecodeResult r = AudioClip::Decode(bytes, sizeof bytes, "lektor/kot");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("lektor/kot"), std::string::npos) << r.error;
}

TEST(AudioClipTest, SamplesMadeInCodeMustMakeWholeMonoOrStereoFrames) {
  struct Case {
    const char* name;
    int channels;
    int frequency;
    std::size_t count;
    bool ok;
  };
  // The count covers both channels together: 8000 stereo values are 4000 frames, while 7999 leave
  // one value over. The 9000 values of the three-channel case divide evenly, so only the channel
  // count can be what refuses it.
  const Case cases[] = {
      {"mono", 1, 8000, 8000, true},
      {"stereo", 2, 8000, 8000, true},
      {"half a stereo frame", 2, 8000, 7999, false},
      {"no samples", 1, 8000, 0, false},
      {"three channels", 3, 8000, 9000, false},
      {"no rate", 1, 0, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip::DecodeResult r =
        AudioClip::FromSamples("made", c.channels, c.frequency, std::vector<std::int16_t>(c.count));
    EXPECT_EQ(static_cast<bool>(r), c.ok) << r.error;
    if (r) {
      EXPECT_FLOAT_EQ(r.clip->length(), static_cast<float>(c.count / c.channels) / c.frequency);
    }
  }
}

}  // namespace
