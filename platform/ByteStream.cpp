#include "platform/ByteStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

void TMemoryStream::WriteAll(std::string_view bytes) {
  if (ReadOnly) throw EInOutError("Stream write error");
  Bytes.assign(bytes);
}

std::string TFileStream::ReadAll() {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot open file \"" + Path + "\": " + std::strerror(errno));
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      throw EInOutError("Cannot read file \"" + Path + "\": " + std::strerror(error));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

void TFileStream::WriteAll(std::string_view bytes) { WriteFileSafely(Path, bytes); }
