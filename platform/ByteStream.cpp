#include "platform/ByteStream.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

void TMemoryStream::WriteAll(std::string_view bytes) {
  if (ReadOnly) throw EInOutError("Stream write error");
  Bytes.assign(bytes);
}

namespace {

class ClosingDescriptor {
public:
  explicit ClosingDescriptor(int fd) : fd_(fd) {}
  ~ClosingDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosingDescriptor(const ClosingDescriptor&) = delete;
  ClosingDescriptor& operator=(const ClosingDescriptor&) = delete;
  int Get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

std::string TFileStream::ReadAll() {
  // Opened without blocking, so that a FIFO without a writer does not hang the program,
  // and checked on the open descriptor: only a regular file has an end to read to (a FIFO
  // may never end, a device as /dev/zero never does).
  ClosingDescriptor fd(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) throw EInOutError("Cannot open file \"" + Path + "\": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw EInOutError("Cannot open file \"" + Path + "\": not a regular file");
  }
  const auto tooLarge = [&] {
    return EInOutError("Cannot read file \"" + Path + "\": larger than " + std::to_string(kMaxFileStreamBytes >> 20) +
                       " MiB");
  };
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileStreamBytes) throw tooLarge();
  std::string bytes;
  // Read into place at the size the file has; a file that grows meanwhile is read on, up
  // to the limit (one byte past it tells that it is too large).
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) {
      if (size > kMaxFileStreamBytes) throw tooLarge();
      bytes.resize(std::min<std::size_t>(size + size / 2 + 4096, kMaxFileStreamBytes + 1));
    }
    const ssize_t got = ::read(fd.Get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError("Cannot read file \"" + Path + "\": " + std::strerror(errno));
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxFileStreamBytes) throw tooLarge();
  bytes.resize(size);
  return bytes;
}

void TFileStream::WriteAll(std::string_view bytes) { WriteFileSafely(Path, bytes); }
