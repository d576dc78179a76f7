// The commands of tessaro-bundle, callable from tests:
//   build <folder> <out-file>   the bundle and <out-file>.manifest
//   list <bundle>               one line per asset: its name and type
//   verify <bundle>             checks the bundle against <bundle>.manifest
#pragma once

#include <ostream>
#include <string>
#include <vector>

class BundleTool {
 public:
  // Returns the exit code: 0 done, 1 the command failed, 2 a bad command line.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static const char* Usage();
};
