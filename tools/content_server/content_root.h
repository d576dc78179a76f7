// The folder of bundles and manifests, as the server reads it: only regular files named
// directly in it. Links (even to files inside), folders, FIFOs, devices and sockets are
// not content; opening one could block, or read something that is not ours to serve.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

class ContentRoot {
 public:
  ContentRoot() = default;
  ContentRoot(const ContentRoot&) = delete;
  ContentRoot& operator=(const ContentRoot&) = delete;

  // The folder is looked up by its path at every request, so a root replaced while the
  // server runs (a new release moved into place) is served at once.
  bool Open(const std::filesystem::path& folder, std::string& error);
  // A descriptor of the regular file `name` (a plain name) with its status, or -1.
  int OpenFile(const std::string& name, struct stat& info) const;

 private:
  std::filesystem::path folder_;
};
