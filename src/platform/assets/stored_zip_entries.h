// The stored (uncompressed) entries of a zip file, read as they lie in it: the central
// directory says where each entry's local header is, the local header where its bytes
// begin, and the bytes are then one positioned read into the caller's buffer. libzip reads
// the same entries through its own layers and checksums them on the way, which costs more
// than reading the file; bundles store their pictures and sounds, so their loads go here.
// Archives this does not understand (zip64, several disks) are left to libzip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class StoredZipEntries {
 public:
  // Nothing when the file cannot be read or is not a plain zip archive.
  static std::unique_ptr<StoredZipEntries> Open(const std::filesystem::path& path);
  ~StoredZipEntries();
  StoredZipEntries(const StoredZipEntries&) = delete;
  StoredZipEntries& operator=(const StoredZipEntries&) = delete;

  // Entries in the order of the central directory (libzip's indexes).
  std::size_t size() const { return entries_.size(); }
  // Whether entry `index` is stored, `bytes` long.
  bool IsStored(std::size_t index, std::uint64_t bytes) const;
  // Reads stored entry `index` into `out`; false, with `error`, when its header is damaged
  // or its bytes lie outside the file.
  bool Read(std::size_t index, std::vector<std::uint8_t>& out, std::string& error) const;

 private:
  struct Entry {
    std::uint64_t localHeader = 0;  // offset in the file
    std::uint64_t bytes = 0;
    bool stored = false;
  };
  StoredZipEntries() = default;
  bool ReadAt(std::uint64_t offset, void* into, std::size_t bytes) const;

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace engine
