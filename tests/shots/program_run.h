// Runs another program for a test: with extra environment variables, its output (stdout
// and stderr together) in a file, and killed when it takes longer than it may.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct ProgramResult {
  bool started = false;
  bool timedOut = false;  // killed after the time it was given
  int exitCode = -1;      // -1 when it did not exit by itself
  std::string output;     // everything it printed
};

// `environment` entries ("NAME=value") replace or add to this process's environment.
ProgramResult RunProgram(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, std::chrono::seconds timeout,
                         const std::filesystem::path& outputFile);

// The executable `name` found on PATH; empty when there is none.
std::filesystem::path FindOnPath(const std::string& name);

}  // namespace test
