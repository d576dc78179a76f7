// The command line of tessaro-content, callable from tests:
//   build  --root DIR --out DIR [--bundle-tool FILE] [--jobs N]
//   check  --root DIR [--content DIR]
//   sample --root DIR --content DIR --out FILE
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace contentgen {

class ContentTool {
 public:
  // The exit code: 0 done, 1 the command found problems or failed, 2 a bad command line.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static const char* Usage();
};

}  // namespace contentgen
