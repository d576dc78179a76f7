// The content build: from the sources under data/ (and the committed resources/) to
// everything the game loads, in the build tree:
//
//   <out>/bundles/obrazki, sprites, textures, lektor-xx   the bundles' files, unpacked
//   <out>/resources                                     the built-in resources: the
//                                                       committed ones and the generated
//                                                       sounds, jingles, titles, flags, stills
//   <out>/server                                        every bundle and its manifest,
//                                                       ready for tessaro-content-server
//
// Steps run in parallel and only when what they read has changed; files no step makes
// any more are removed. The same sources give byte-identical output.
#pragma once

#include <filesystem>
#include <ostream>

namespace contentgen {

class ContentGenerator {
 public:
  struct Options {
    std::filesystem::path root;        // the repository
    std::filesystem::path out;         // the content folder in the build tree
    std::filesystem::path bundleTool;  // tessaro-bundle; empty: leave the bundles unpacked
    std::filesystem::path self;        // this program: its fingerprint is part of every step's
    int jobs = 0;                      // 0: one per processor
  };

  // 0 when everything was made, 1 when the data has errors or a step failed.
  static int Run(const Options& options, std::ostream& log);
};

}  // namespace contentgen
