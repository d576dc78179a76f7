// Runs the command-line tools the generator drives (rsvg-convert, espeak-ng, sox,
// tessaro-bundle): no shell in between, so words and file names pass through untouched.
#pragma once

#include <string>
#include <vector>

namespace contentgen {

class ProcessRunner {
 public:
  struct Result {
    int exitCode = -1;   // -1: it could not be started or was killed by a signal
    std::string output;  // standard output and standard error together
    bool ok() const { return exitCode == 0; }
  };

  // argv[0] is looked up in PATH unless it holds a '/'.
  static Result Run(const std::vector<std::string>& argv);
  // "tool arg1 arg2" for messages.
  static std::string Describe(const std::vector<std::string>& argv);
  // Whether a program of that name can be found in PATH.
  static bool Exists(const std::string& program);
};

}  // namespace contentgen
