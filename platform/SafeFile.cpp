#include "platform/SafeFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileNames.h"

namespace {

[[noreturn]] void CannotCreate(const std::string& path) { throw EInOutError("Cannot create file \"" + path + "\""); }
[[noreturn]] void CannotWrite(const std::string& path) { throw EInOutError("Cannot write file \"" + path + "\""); }

// An open file descriptor, closed at the end unless Close() was called.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // False when the close reports a failed write (NFS reports some only here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a write to `path` ends up in: the target of a symbolic link, so that replacing
// the file keeps the link; the path itself otherwise, and for a link that leads nowhere.
std::string FinalPath(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string final(resolved);
  std::free(resolved);
  return final;
}

// The permissions a direct creation gives a new file: 0666 without the umask. Read from
// the process status, because umask() can only be read by setting it, which would race
// with other threads creating files.
mode_t CreationMode() {
  mode_t mask = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "rb")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      const std::string_view text(line);
      if (text.substr(0, 6) != "Umask:") continue;
      std::size_t at = 6;
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      unsigned value = 0;
      const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value, 8);
      if (error == std::errc() && end != text.data() + at) mask = static_cast<mode_t>(value & 0777);
      break;
    }
    std::fclose(f);
  }
  return static_cast<mode_t>(0666 & ~mask);
}

// At most `limit` bytes of the name, cut before a UTF-8 continuation byte.
std::string_view NamePrefix(std::string_view name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// Creates a new file of its own beside the target, owner-only: ".~" + the start of the
// target's name + six random characters + ".tmp". The name stays far below the 255-byte
// limit of a file name whatever the target's length. Exclusive creation never opens a file
// or follows a link that is already there. Returns -1 and the reason in `error` on failure.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& temp, int& error) {
  constexpr std::size_t kPrefixLimit = 32;
  const std::string pattern = folder + ".~" + std::string(NamePrefix(name, kPrefixLimit)) + ".XXXXXX.tmp";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);  // O_CREAT | O_EXCL, mode 0600
  error = errno;
  if (fd >= 0) temp = buffer.data();
  return fd;
}

// A write-protected file stays as it is: the same open a direct write makes (without
// truncating) tells whether this user may write it (root may, as its direct write would).
bool MayWrite(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Flushes the file to disk. A file system that cannot (it reports EINVAL or ENOTSUP) has
// kept the bytes as far as it can: that is no failure of the write.
bool Flush(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// Writes into the file itself, as a direct write does: for special files, which a rename
// would replace by a regular file, where the folder forbids the new file or the rename,
// and where the file's extended attributes cannot be given to a new file. A failure here
// can leave a part of the content: there is no other way.
// The open does not wait: a FIFO that no process reads is refused at once instead of
// blocking the program until a reader comes. Once open, the writes block as a direct
// write's do (a reader is there and takes the bytes).
void WriteInPlace(const std::string& target, std::string_view bytes, bool regular, const std::string& path) {
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (regular ? O_TRUNC : 0)));
  if (!fd.Valid()) {
    struct stat st;
    if (errno == ENXIO && ::stat(target.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
      throw EInOutError("Cannot create file \"" + path + "\": no process reads from the pipe");
    }
    CannotCreate(path);
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) CannotWrite(path);
  if (!WriteAll(fd.Get(), bytes) || (regular && !Flush(fd.Get())) || !fd.Close()) CannotWrite(path);
}

// The names of the file's extended attributes (its access ACL among them, as
// "system.posix_acl_access"), each ending in a zero byte; the link itself is not followed.
// Empty when it has none or the file system keeps none. False when they cannot be listed.
bool AttributeNames(const std::string& file, std::vector<char>& names) {
  for (;;) {
    const ssize_t size = ::llistxattr(file.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = ::llistxattr(file.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: an attribute came meanwhile
  }
}

// Gives the new file every extended attribute of the old one: the ACL, through which other
// users may read or write it, and the attributes of the user's programs. False when one
// cannot be read or set (an attribute this user may not set, a file system that takes none):
// the new file would then take away what the old one had.
bool CopyAttributes(const std::string& from, int to) {
  std::vector<char> names;
  if (!AttributeNames(from, names)) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    ssize_t size = -1;
    for (;;) {
      size = ::lgetxattr(from.c_str(), name, nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      size = ::lgetxattr(from.c_str(), name, value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0) return false;
  }
  return true;
}

// Gives the new file the old file's owner, group and permissions (a new target: the
// creation permissions). The owner and group are kept where this user may set them (root
// may; others may set a group of their own); the permissions always. The owner is set
// first: changing it clears the set-user-ID and set-group-ID bits.
bool TakeOver(int fd, const struct stat* old) {
  if (old == nullptr) return ::fchmod(fd, CreationMode()) == 0;
  struct stat now;
  if (::fstat(fd, &now) == 0 && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Writes the temporary file whole, gives it the old file's attributes, flushes it to disk
// and renames it over the target. False when the new file cannot stand in for the old one
// although the old one may be written: the old file's extended attributes cannot be given
// to it, or the rename is forbidden (a sticky folder and another user's file: EPERM,
// EACCES; a file mounted on its own: EBUSY). Raises on every other failure. The temporary
// file is gone in every case.
bool ReplaceWith(FileDescriptor& fd, const std::string& temp, const std::string& target, const struct stat* old,
                 std::string_view bytes, const std::string& path) {
  // The owner first: a change of owner drops some attributes (a file's capabilities).
  const bool written = WriteAll(fd.Get(), bytes) && TakeOver(fd.Get(), old);
  const bool attributes = written && (old == nullptr || CopyAttributes(target, fd.Get()));
  if (written && !attributes) {
    fd.Close();
    ::unlink(temp.c_str());
    return false;
  }
  if (!written || !Flush(fd.Get()) || !fd.Close()) {
    ::unlink(temp.c_str());
    CannotWrite(path);
  }
  if (::rename(temp.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temp.c_str());
  if (old != nullptr && (error == EPERM || error == EACCES || error == EBUSY)) return false;
  CannotWrite(path);
}

}  // namespace

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  const std::string target = FinalPath(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) CannotCreate(path);
  if (exists && S_ISDIR(st.st_mode)) CannotCreate(path);
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, bytes, false, path);
  if (exists && !MayWrite(target)) CannotCreate(path);
  const std::string name = FileNameOfPath(target);
  if (name.empty()) CannotCreate(path);
  std::string temp;
  int error = 0;
  FileDescriptor fd(CreateTemporary(FolderOfPath(target), name, temp, error));
  if (!fd.Valid()) {
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, bytes, true, path);
    CannotCreate(path);
  }
  if (!ReplaceWith(fd, temp, target, exists ? &st : nullptr, bytes, path)) WriteInPlace(target, bytes, true, path);
}
