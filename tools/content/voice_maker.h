// The narrator: one clip per word, letter and phrase, spoken by espeak-ng in the
// language's voice, trimmed of the silence around it by sox and brought to the
// narrators' common loudness, so no language is louder than another.
#pragma once

#include <filesystem>
#include <string>

#include "content_data.h"

namespace contentgen {

class VoiceMaker {
 public:
  // Says `text` into `out` (16-bit WAV); `work` is a scratch folder of this clip.
  static bool Make(const ContentData::Voice& voice, const std::string& text,
                   const std::filesystem::path& out, const std::filesystem::path& work,
                   std::string& error);
};

}  // namespace contentgen
