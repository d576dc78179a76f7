// tessaro-content: the content generator and the content check.
#include <iostream>
#include <string>
#include <vector>

#include "content_tool.h"

int main(int argc, char** argv) {
  return contentgen::ContentTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
}
