// The uploads folder: the only place the server writes. An upload is first written to an
// unnamed file in the folder as it arrives, and appended to its named file only once the
// whole form has been read and checked, so a refused or cut-off upload leaves nothing.
// The folder has a total size limit (its quota): files already there, uploads under way
// and appended ones all count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

class UploadStore {
 public:
  enum class Result { Ok, Full, Failed };

  // One upload being received.
  class Temp {
   public:
    Temp() = default;
    ~Temp();
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    std::uint64_t size() const { return size_; }

   private:
    friend class UploadStore;
    UploadStore* store_ = nullptr;
    int fd_ = -1;
    std::uint64_t size_ = 0;
  };

  UploadStore() = default;
  UploadStore(const UploadStore&) = delete;
  UploadStore& operator=(const UploadStore&) = delete;

  // Creates the folder when missing and measures what it holds. The folder is found by
  // its path at every upload (it may be moved away and made anew while the server runs).
  bool Open(const std::filesystem::path& folder, std::uint64_t quota, std::string& error);

  // Adds bytes to an upload (opening its file on first use); Full past the quota.
  Result Write(Temp& temp, std::string_view bytes);
  // Appends the upload to <folder>/<name> (a plain name) and ends it.
  Result Commit(Temp& temp, const std::string& name);

 private:
  bool Reserve(std::uint64_t bytes);  // under mutex_
  void Release(Temp& temp);
  std::uint64_t Measure() const;
  int OpenFolder() const;
  static int OpenTemp(int folderFd);

  std::filesystem::path folder_;
  std::uint64_t quota_ = 0;
  std::mutex mutex_;          // the counters, and appends (so two never interleave)
  std::uint64_t stored_ = 0;  // bytes in the folder's files when last counted, plus appends
  std::uint64_t inFlight_ = 0;
};
