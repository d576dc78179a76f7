// The narrator: one clip per word, letter and phrase, spoken by espeak-ng in the
// language's voice (plain text, or espeak-ng's phonemes between [[ and ]] where the text
// would be read wrongly), trimmed of the silence around it by sox and brought to the
// narrators' common loudness, so no clip and no language is louder than another.
#pragma once

#include <filesystem>
#include <string>

#include "content_data.h"

namespace contentgen {

class VoiceMaker {
 public:
  // Every clip's loudness (LUFS), held lower only where a peak would pass -1 dBFS.
  static constexpr double kNarratorLufs = -19.0;
  static constexpr double kCeilingDb = -1.0;

  // Says `text` into `out` (16-bit WAV); `work` is a scratch folder of this clip.
  static bool Make(const ContentData::Voice& voice, const std::string& text,
                   const std::filesystem::path& out, const std::filesystem::path& work,
                   std::string& error);
};

}  // namespace contentgen
