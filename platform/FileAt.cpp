// Reads and writes files of a folder held open by its descriptor.
#include "platform/FileAt.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

namespace {

// "." + name + "." + six random letters: hidden beside the file it will replace.
std::string UniqueName(const std::string& name) {
  // Seeded once and shared by every call, so successive names differ.
  static std::mt19937_64 random{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string unique = "." + name + ".";
  // sizeof counts the terminating null, hence the minus one: only letters and digits are drawn.
  for (int i = 0; i < 6; ++i) unique += letters[random() % (sizeof letters - 1)];
  return unique;
}

}  // namespace

bool HoldsBytesAt(int folder, const std::string& name, std::string_view bytes) {
  // A link makes the open fail, and a FIFO opens without waiting but fails S_ISREG; either gives
  // false.
  FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) == bytes.size();
  std::string buffer(std::min<std::size_t>(bytes.size(), 1u << 16), '\0');
  for (std::size_t at = 0; same && at < bytes.size();) {
    const ssize_t n = ::read(fd.Get(), buffer.data(), std::min(buffer.size(), bytes.size() - at));
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 (file shorter than its size said) or an error ends the loop as different.
    same = n > 0 && bytes.compare(at, static_cast<std::size_t>(n), buffer.data(), static_cast<std::size_t>(n)) == 0;
    at += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // Nothing more than the bytes (a file that grew since it was looked at).
  char extra;
  return same && ::read(fd.Get(), &extra, 1) == 0;
}

void WriteNewFileAt(int folder, const std::string& name, std::string_view bytes, const std::string& shownPath) {
  const auto fail = [&](const char* what, int error) {
    throw EInOutError(std::string(what) + " \"" + shownPath + "\": " + std::strerror(error));
  };
  std::string unique;
  int created = -1;
  // Up to 100 names are tried; only a clash (EEXIST) tries another, any other error stops at once.
  for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
    unique = UniqueName(name);
    created = ::openat(folder, unique.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (created < 0 && errno != EEXIST) break;
  }
  if (created < 0) fail("Cannot create file", errno);
  FileDescriptor fd(created);
  const auto remove = [&] { ::unlinkat(folder, unique.c_str(), 0); };
  // Bytes are flushed and the close checked before the rename, so a failed write never takes the
  // name.
  if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
    // Saved first, because unlinkat may overwrite errno.
    const int error = errno;
    remove();
    fail("Cannot write file", error);
  }
  // The rename replaces whatever is at name in one step, so readers see the old bytes or the new,
  // never a part.
  if (::renameat(folder, unique.c_str(), folder, name.c_str()) != 0) {
    const int error = errno;
    remove();
    fail("Cannot create file", error);
  }
}
