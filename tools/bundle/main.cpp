// tessaro-bundle: builds, lists and verifies the game's asset bundles.
#include <iostream>
#include <string>
#include <vector>

#include "bundle/bundle_tool.h"

int main(int argc, char** argv) {
  return BundleTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
