// The content build's output for tests that load the game's real scenes: the scenes name
// generated pictures (letter faces, switch icons), so the built-in resources must be the
// generated ones. Points the resources there for as long as the object lives.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/assets/resources.h"

namespace test {

class GeneratedResources {
 public:
  GeneratedResources() {
    const char* content = std::getenv("TESSARO_CONTENT_DIR");
    if (!content) return;
    const std::filesystem::path resources = std::filesystem::path(content) / "resources";
    if (!std::filesystem::is_directory(resources)) return;
    engine::Resources::SetRoot(resources);
    available_ = true;
  }
  ~GeneratedResources() {
    if (available_) engine::Resources::SetRoot({});
  }
  GeneratedResources(const GeneratedResources&) = delete;
  GeneratedResources& operator=(const GeneratedResources&) = delete;

  // False when the content is not built (CMake target "content").
  bool available() const { return available_; }

 private:
  bool available_ = false;
};

}  // namespace test
