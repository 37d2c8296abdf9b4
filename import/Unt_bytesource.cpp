/*
 * Serves the parser contiguous windows over one of four byte sources. A non-empty regular file is
 * mapped and registered with the mapped-file guard. Any other file or descriptor is read in 1 MiB
 * chunks into a growing buffer. A text copy or the caller's memory is exposed as a single window.
 * For memory and mapped sources the window already spans everything, so Fetch only compares with
 * the size; for chunked sources it drops consumed bytes (keeping from a mark), reads until the
 * position is buffered and resets the window. The destructor undoes the guard registration, the
 * mapping and any owned descriptor.
 */
#include "import/Unt_bytesource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/Unt_mappedfileguard.h"
#include "platform/Exceptions.h"

namespace {

// Large enough that reading costs nothing next to parsing, small enough for any machine.
constexpr std::size_t ChunkSize = std::size_t{1} << 20;

// Called with errno right after the failing call, before anything can change it.
std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::unique_ptr<cls_ByteSource> cls_ByteSource::OpenFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot open file '" + path + "': " + Reason(errno));
  struct stat st {};
  // Zero-length mappings fail, so only non-empty regular files whose size fits size_t are mapped.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= SIZE_MAX) {
    const auto length = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    // Mapped only under the guard that turns a shrinking file into zeros and a note.
    const int slot = map != MAP_FAILED ? nms_MappedFileGuard::Register(map, length) : -1;
    // When the guard has no free slot the mapping is undone, and the file is read in chunks from
    // offset 0, since mmap does not move the offset.
    if (map != MAP_FAILED && slot < 0) ::munmap(map, length);
    if (slot >= 0) {
      ::madvise(map, length, MADV_SEQUENTIAL);
      std::unique_ptr<cls_ByteSource> source(new cls_ByteSource);
      source->kind_ = Kind::Mapped;
      source->map_ = map;
      source->mapLength_ = length;
      source->guardSlot_ = slot;
      // Kept to see at the end whether the file shrank.
      source->fd_ = fd;
      source->ownsFd_ = true;
      source->size_ = length;
      source->window_ = {static_cast<const char*>(map), static_cast<const char*>(map) + length, 0};
      return source;
    }
  }
  // FromDescriptor leaves the descriptor to its caller, so ownership is taken here.
  std::unique_ptr<cls_ByteSource> source = FromDescriptor(fd);
  source->ownsFd_ = true;
  return source;
}

std::unique_ptr<cls_ByteSource> cls_ByteSource::FromDescriptor(int fd) {
  std::unique_ptr<cls_ByteSource> source(new cls_ByteSource);
  source->kind_ = Kind::Chunked;
  source->fd_ = fd;
  struct stat st {};
  source->sizeKnown_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  if (source->sizeKnown_) {
    const off_t offset = std::max<off_t>(::lseek(fd, 0, SEEK_CUR), 0);
    // Counts from the current offset: a 1000-byte file read from offset 200 has size 800.
    source->size_ = st.st_size > offset ? static_cast<std::uint64_t>(st.st_size - offset) : 0;
  }
  // The window starts empty at position 0 until the first Fetch.
  source->SetWindowToBuffer();
  return source;
}

std::unique_ptr<cls_ByteSource> cls_ByteSource::FromText(std::string text) {
  std::unique_ptr<cls_ByteSource> source(new cls_ByteSource);
  source->text_ = std::move(text);
  source->size_ = source->text_.size();
  // The window points into text_ after the move, so it follows the owned copy.
  source->window_ = {source->text_.data(), source->text_.data() + source->text_.size(), 0};
  return source;
}

std::unique_ptr<cls_ByteSource> cls_ByteSource::FromMemory(const char* data, std::size_t size) {
  std::unique_ptr<cls_ByteSource> source(new cls_ByteSource);
  source->size_ = size;
  source->window_ = {data, data + size, 0};
  return source;
}

cls_ByteSource::~cls_ByteSource() {
  if (map_ != nullptr) {
    // Unregistered before munmap so the guard no longer covers the range being released.
    nms_MappedFileGuard::Unregister(guardSlot_);
    ::munmap(map_, mapLength_);
  }
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

bool cls_ByteSource::Fetch(std::uint64_t position) {
  // Memory and mapped windows already hold every byte; only the bounds need checking.
  if (kind_ != Kind::Chunked) return position < size_;
  return FetchChunked(position);
}

bool cls_ByteSource::Changed() const {
  if (kind_ != Kind::Mapped) return false;
  if (nms_MappedFileGuard::Faulted(guardSlot_)) return true;
  struct stat st {};
  // A shrink shows as a guard fault or as a current size below the mapped length.
  return ::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < mapLength_;
}

void cls_ByteSource::Mark(std::uint64_t position) {
  marked_ = true;
  mark_ = position;
}

void cls_ByteSource::Unmark() { marked_ = false; }

bool cls_ByteSource::FetchChunked(std::uint64_t position) {
  if (position < bufferPos_) throw EInOutError("Cannot read back before the buffered bytes of the source");
  if (position < bufferPos_ + bufferLength_) return true;
  // Keeps bytes from the mark when it lies before `position`. With the buffer at 0..1 MiB, mark
  // 500000 and a fetch at 1100000, the first 500000 bytes are dropped before reading on.
  Compact(marked_ && mark_ < position ? mark_ : position);
  // A read can return less than a chunk, so reading continues until `position` is buffered.
  while (position >= bufferPos_ + bufferLength_) {
    if (!ReadChunk()) {
      // The window is reset even at the end, because Compact has moved the buffered bytes.
      SetWindowToBuffer();
      return false;
    }
  }
  SetWindowToBuffer();
  return true;
}

// Drops the buffered bytes before `keepFrom` (never past the end of the buffer).
void cls_ByteSource::Compact(std::uint64_t keepFrom) {
  if (keepFrom <= bufferPos_) return;
  const std::uint64_t drop64 = keepFrom - bufferPos_;
  // Dropping is capped at the buffered length, so bufferPos_ then stops at the end of the buffer.
  const std::size_t drop = drop64 < bufferLength_ ? static_cast<std::size_t>(drop64) : bufferLength_;
  if (drop < bufferLength_) std::memmove(buffer_.data(), buffer_.data() + drop, bufferLength_ - drop);
  bufferLength_ -= drop;
  bufferPos_ += drop;
}

// Appends up to one chunk to the buffer; false at the end of the source.
bool cls_ByteSource::ReadChunk() {
  if (eof_) return false;
  // The buffer grows so a full chunk fits after the kept bytes; it never shrinks.
  if (buffer_.size() < bufferLength_ + ChunkSize) buffer_.resize(bufferLength_ + ChunkSize);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + bufferLength_, ChunkSize);
    if (got > 0) {
      bufferLength_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    // Interrupted reads are retried; other errors throw.
    if (errno != EINTR) throw EInOutError("Cannot read the data source: " + Reason(errno));
  }
}

void cls_ByteSource::SetWindowToBuffer() {
  window_ = {buffer_.data(), buffer_.data() + bufferLength_, bufferPos_};
}
