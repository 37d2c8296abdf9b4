#include "platform/SafeFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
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
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(-1); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset(other.fd_);
      other.fd_ = -1;
    }
    return *this;
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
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

// A name in a folder held open: every step on the file (its status, the link it is, the
// temporary file, the rename) names it relative to the folder's descriptor, so a folder
// swapped meanwhile never redirects a later step.
struct Place {
  FileDescriptor Folder;
  std::string Name;
  std::string Shown;  // the path as messages name it
};

// Opens the folder of `path` (relative to the folder `at`) and names the file in it. False
// when the path names no file (it ends with "/") or its folder cannot be opened; errno
// then says why.
bool Locate(int at, const std::string& path, const std::string& shown, Place& place) {
  place.Name = FileNameOfPath(path);
  place.Shown = shown;
  if (place.Name.empty()) {
    // A folder, or nothing (a link to "missing/" leads nowhere, as one to "missing" does).
    struct stat st;
    if (::fstatat(at, path.c_str(), &st, 0) == 0) errno = EISDIR;
    return false;
  }
  place.Folder.Reset(::openat(at, FolderOfPath(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return place.Folder.Valid();
}

// A link in a folder that other users can write (a group or other write bit, sticky or
// not) is followed only when it belongs to this user or to the folder's owner: another
// user's link there would make this user's write replace a file of that user's choosing.
// The kernel's protected-symlinks setting applies the rule to sticky world-writable
// folders when it is on; here it holds whatever that setting is.
void RefuseForeignLink(const Place& link, const struct stat& st, const std::string& path) {
  struct stat folder;
  if (::fstat(link.Folder.Get(), &folder) != 0) CannotCreate(path);
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || st.st_uid == ::geteuid() || st.st_uid == folder.st_uid) return;
  throw EInOutError("Cannot create file \"" + path + "\": \"" + link.Shown +
                    "\" is another user's link in a folder that other users can write");
}

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// Where a write to `path` ends up: the file a symbolic link leads to (links followed one
// by one, each from the folder that holds it), so that replacing the file keeps the link;
// the path itself otherwise, and for a link that leads nowhere. `st` gets the file's
// status; false when there is no file (a new one is created at `place`).
bool FindTarget(const std::string& path, Place& first, Place& later, Place*& place, struct stat& st) {
  if (!Locate(AT_FDCWD, path, path, first)) CannotCreate(path);
  place = &first;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (::fstatat(place->Folder.Get(), place->Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) CannotCreate(path);
      place = &first;  // missing, or a link that leads nowhere: replaced by the file
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    RefuseForeignLink(*place, st, path);
    std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlinkat(place->Folder.Get(), place->Name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) CannotCreate(path);  // changed meanwhile
    const std::string target(text.data(), static_cast<std::size_t>(n));
    const bool besideLink = target.front() != '/' && place->Shown.find('/') != std::string::npos;
    const std::string shown = besideLink ? FolderOfPath(place->Shown) + target : target;
    Place next;
    if (!Locate(place->Folder.Get(), target, shown, next)) {
      if (errno != ENOENT) CannotCreate(path);
      place = &first;
      return false;
    }
    later = std::move(next);
    place = &later;
  }
  CannotCreate(path);  // a loop of links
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

// Six random characters of a temporary file's name (exclusive creation, not the name, keeps
// it from meeting a file that is there).
std::string RandomPart() {
  static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  std::string part(6, ' ');
  for (char& c : part) c = kCharacters[pick(generator)];
  return part;
}

// Creates a new file of its own beside the target, owner-only: ".~" + the start of the
// target's name + six random characters + ".tmp". The name stays far below the 255-byte
// limit of a file name whatever the target's length. Exclusive creation never opens a file
// or follows a link that is already there. Returns -1 and the reason in `error` on failure.
int CreateTemporary(const Place& place, std::string& temp, int& error) {
  constexpr std::size_t kPrefixLimit = 32;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp = ".~" + std::string(NamePrefix(place.Name, kPrefixLimit)) + "." + RandomPart() + ".tmp";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(place.Folder.Get(), temp.c_str(), flags, 0600);
    error = errno;
    if (fd >= 0 || error != EEXIST) return fd;
  }
  return -1;
}

// Flushes the file to disk. A file system that cannot (it reports EINVAL or ENOTSUP) has
// kept the bytes as far as it can: that is no failure of the write.
bool Flush(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// Writes into the file itself (opened already, without waiting), as a direct write does:
// for special files, which a rename would replace by a regular file, where the folder
// forbids the new file or the rename, and where the file's extended attributes cannot be
// given to a new file. A failure here can leave a part of the content: there is no other
// way. Once open, the writes block as a direct write's do (a FIFO's reader is there and
// takes the bytes).
void WriteInPlace(FileDescriptor& file, std::string_view bytes, bool regular, const std::string& path) {
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) CannotWrite(path);
  if (regular && ::ftruncate(file.Get(), 0) != 0) CannotWrite(path);
  if (!WriteAll(file.Get(), bytes) || (regular && !Flush(file.Get())) || !file.Close()) CannotWrite(path);
}

// The names of the file's extended attributes (its access ACL among them, as
// "system.posix_acl_access"), each ending in a zero byte. Empty when it has none or the
// file system keeps none. False when they cannot be listed.
bool AttributeNames(int file, std::vector<char>& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = ::flistxattr(file, names.data(), names.size());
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
bool CopyAttributes(int from, int to) {
  std::vector<char> names;
  if (!AttributeNames(from, names)) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    ssize_t size = -1;
    for (;;) {
      size = ::fgetxattr(from, name, nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      size = ::fgetxattr(from, name, value.data(), value.size());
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

// Writes the temporary file whole, gives it the old file's attributes (`old` and the open
// `file`; none for a new target), flushes it to disk and renames it over the target in the
// same folder. False when the new file cannot stand in for the old one although the old one
// may be written: the old file's extended attributes cannot be given to it, or the rename
// is forbidden (a sticky folder and another user's file: EPERM, EACCES; a file mounted on
// its own: EBUSY). Raises on every other failure. The temporary file is gone in every case.
bool ReplaceWith(FileDescriptor& fd, const std::string& temp, const Place& place, const struct stat* old, int file,
                 std::string_view bytes, const std::string& path) {
  const int folder = place.Folder.Get();
  // The owner first: a change of owner drops some attributes (a file's capabilities).
  const bool written = WriteAll(fd.Get(), bytes) && TakeOver(fd.Get(), old);
  const bool attributes = written && (old == nullptr || CopyAttributes(file, fd.Get()));
  if (written && !attributes) {
    fd.Close();
    ::unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  if (!written || !Flush(fd.Get()) || !fd.Close()) {
    ::unlinkat(folder, temp.c_str(), 0);
    CannotWrite(path);
  }
  if (::renameat(folder, temp.c_str(), folder, place.Name.c_str()) == 0) return true;
  const int error = errno;
  ::unlinkat(folder, temp.c_str(), 0);
  if (old != nullptr && (error == EPERM || error == EACCES || error == EBUSY)) return false;
  CannotWrite(path);
}

}  // namespace

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  Place first, later;
  Place* place = nullptr;
  struct stat st;
  const bool exists = FindTarget(path, first, later, place, st);
  if (exists && S_ISDIR(st.st_mode)) CannotCreate(path);
  // The same open a direct write makes (without truncating and without waiting) tells
  // whether this user may write the file (root may, as its direct write would); the file
  // stays open, so its status and attributes are those of the file that was found.
  FileDescriptor file;
  if (exists) {
    file.Reset(::openat(place->Folder.Get(), place->Name.c_str(),
                        O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.Valid()) {
      if (errno == ENXIO && S_ISFIFO(st.st_mode))
        throw EInOutError("Cannot create file \"" + path + "\": no process reads from the pipe");
      CannotCreate(path);
    }
    if (::fstat(file.Get(), &st) != 0) CannotCreate(path);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(file, bytes, false, path);
  }
  std::string temp;
  int error = 0;
  FileDescriptor fd(CreateTemporary(*place, temp, error));
  if (!fd.Valid()) {
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(file, bytes, true, path);
    CannotCreate(path);
  }
  if (!ReplaceWith(fd, temp, *place, exists ? &st : nullptr, file.Get(), bytes, path))
    WriteInPlace(file, bytes, true, path);
}
