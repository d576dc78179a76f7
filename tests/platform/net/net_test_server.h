// A content server over a temporary folder for the web request tests, and a socket that
// accepts connections but never answers (for the stall timeout).
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/content_server_process.h"
#include "support/temp_folder.h"

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Writes a file of the server's root.
void WriteRootFile(const std::filesystem::path& root, const std::string& name,
                   const std::string& contents);
