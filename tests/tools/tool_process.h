// Runs a tool's executable and collects its exit code and everything it printed.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);
