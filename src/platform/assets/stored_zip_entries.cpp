/*
 * Open finds the zip's end record, follows it to the central directory and turns that into a list
 * of entries in directory order. Read then uses an entry's recorded offset to reach its local
 * header and, past that, its bytes. The file descriptor opened at the start stays with the object
 * until it is destroyed, and reads give explicit offsets, so they share no file position. An
 * archive with a feature or a damaged directory that the parser does not accept is refused whole.
 */
#include "platform/assets/stored_zip_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace engine {

namespace {

// Zip's records (little-endian): the end of the central directory, a central directory
// entry and an entry's local header, with their fixed sizes in bytes.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xffff;
constexpr std::uint16_t kMethodStore = 0;

// Bytes are combined one by one, so neither alignment nor the machine's byte order matters. The
// bytes 50 4b 01 02 give 0x4b50 and 0x0201, together 0x02014b50.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

}  // namespace

StoredZipEntries::~StoredZipEntries() {
  if (fd_ >= 0) close(fd_);
}

// pread may deliver less than asked, so the loop continues from where it stopped; reaching the end
// of the file early counts as failure.
bool StoredZipEntries::ReadAt(std::uint64_t offset, void* into, std::size_t bytes) const {
  auto* out = static_cast<std::uint8_t*>(into);
  while (bytes > 0) {
    const ssize_t n = pread(fd_, out, bytes, static_cast<off_t>(offset));
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

std::unique_ptr<StoredZipEntries> StoredZipEntries::Open(const std::filesystem::path& path) {
  std::unique_ptr<StoredZipEntries> z(new StoredZipEntries());
  z->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The minimum size also keeps the subtraction of kEndSize from the tail's length below from
  // wrapping round.
  if (z->fd_ < 0 || fstat(z->fd_, &st) != 0 || st.st_size < static_cast<off_t>(kEndSize))
    return nullptr;
  z->fileSize_ = static_cast<std::uint64_t>(st.st_size);
  // The end record is the last one, followed only by its comment (which may itself hold
  // the record's signature: the record is the one whose comment ends the file).
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(z->fileSize_, kEndSize + kMaxComment));
  std::vector<std::uint8_t> tail(tailSize);
  if (!z->ReadAt(z->fileSize_ - tailSize, tail.data(), tailSize)) return nullptr;
  const std::uint8_t* end = nullptr;
  // Searches backwards from the last place a whole record fits. With a 22-byte file, at starts as
  // 1 and is lowered before use, so only offset 0 is tested.
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;)
    if (U32(&tail[at]) == kEndSignature && at + kEndSize + U16(&tail[at + 20]) == tailSize) {
      end = &tail[at];
      break;
    }
  if (!end) return nullptr;
  const std::uint32_t disk = U16(end + 4), cdDisk = U16(end + 6);
  const std::uint32_t onDisk = U16(end + 8), count = U16(end + 10);
  // Held in 64 bits so that the sum checked below cannot wrap; that check also limits the
  // directory buffer to the file's size.
  const std::uint64_t cdSize = U32(end + 12), cdOffset = U32(end + 16);
  // Zip64 marks its counts and offsets with all ones; one disk only.
  if (disk != 0 || cdDisk != 0 || onDisk != count || count == 0xffff || cdOffset == 0xffffffffu ||
      cdOffset + cdSize > z->fileSize_)
    return nullptr;
  std::vector<std::uint8_t> cd(static_cast<std::size_t>(cdSize));
  if (!z->ReadAt(cdOffset, cd.data(), cd.size())) return nullptr;
  for (std::size_t at = 0, i = 0; i < count; ++i) {
    if (at + kCentralSize > cd.size() || U32(&cd[at]) != kCentralSignature) return nullptr;
    const std::uint8_t* h = &cd[at];
    Entry e;
    // Offsets 20 and 24 hold the compressed and uncompressed sizes, which must agree for an entry
    // that is stored as it is.
    e.stored = U16(h + 10) == kMethodStore && U32(h + 20) == U32(h + 24);
    e.bytes = U32(h + 24);
    e.localHeader = U32(h + 42);
    if (e.bytes == 0xffffffffu || e.localHeader == 0xffffffffu) return nullptr;
    z->entries_.push_back(e);
    // Name, extra field and comment follow the fixed part: a 9-byte name alone makes a step of 55.
    // A step past the end is caught by the bounds check if another entry is due.
    at += kCentralSize + U16(h + 28) + U16(h + 30) + U16(h + 32);
  }
  return z;
}

bool StoredZipEntries::IsStored(std::size_t index, std::uint64_t bytes) const {
  return index < entries_.size() && entries_[index].stored && entries_[index].bytes == bytes;
}

// Call IsStored first: this does not check the method, and an index out of range throws from at().
bool StoredZipEntries::Read(std::size_t index, std::vector<std::uint8_t>& out,
                            std::string& error) const {
  const Entry& e = entries_.at(index);
  std::uint8_t h[kLocalSize];
  if (!ReadAt(e.localHeader, h, kLocalSize) || U32(h) != kLocalSignature) {
    error = "damaged entry header";
    return false;
  }
  // The lengths come from the local header, since its extra field may differ from the directory's.
  // A header at 100 with a 9-byte name and no extra field puts the data at 139.
  const std::uint64_t data = e.localHeader + kLocalSize + U16(h + 26) + U16(h + 28);
  // Checked before the resize, so a damaged size cannot ask for more memory than the file is long.
  if (data + e.bytes > fileSize_) {
    error = "entry is truncated";
    return false;
  }
  out.resize(static_cast<std::size_t>(e.bytes));
  if (!ReadAt(data, out.data(), out.size())) {
    error = "entry cannot be read from the file";
    return false;
  }
  return true;
}

}  // namespace engine
