#include "platform/SafeFile.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

namespace {

[[noreturn]] void CannotCreate(const std::string& path) { throw EInOutError("Cannot create file \"" + path + "\""); }
[[noreturn]] void CannotWrite(const std::string& path) { throw EInOutError("Cannot write file \"" + path + "\""); }

// A name in a folder held open: every step on the file (its status, the temporary file,
// the rename) names it relative to the folder's descriptor, so a folder swapped meanwhile
// never redirects a later step.
struct Place {
  FileDescriptor Folder;
  std::string Name;
};

// A folder that other users can write: a group or other write bit, sticky or not.
bool OthersCanWrite(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Whether an entry of `owner` in the folder is one this user may follow or write: in a
// folder that other users can write, only this user's own entries and the folder owner's
// are. Another user's link there would make this user's write replace a file of that
// user's choosing, and so would a link in another user's folder there; another user's
// pipe, device or file there would take the bytes for that user to read. The kernel's
// protected-symlinks, -fifos and -regular settings apply such a rule to sticky
// world-writable folders when they are on; here it holds whatever those settings are.
bool Trusted(uid_t owner, const struct stat& folder) {
  return !OthersCanWrite(folder) || owner == ::geteuid() || owner == folder.st_uid;
}

// What another user's entry is, as the refusal names it.
enum class Foreign { Link, File, Folder };

[[noreturn]] void RefuseForeign(const std::string& path, const std::string& shown, Foreign kind) {
  const char* what = kind == Foreign::Link ? "link" : kind == Foreign::File ? "file" : "folder";
  throw EInOutError("Cannot create file \"" + path + "\": \"" + shown + "\" is another user's " + what +
                    " in a folder that other users can write");
}

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// One name of a path still to be walked, and the path up to it as messages show it.
struct Step {
  std::string Name;
  std::string Shown;
};

// Puts the names of `text` in front of `pending`, in order (the empty ones of doubled
// and trailing "/" dropped); each is shown as `base` followed by the text up to it.
void PushNames(std::deque<Step>& pending, const std::string& text, const std::string& base) {
  std::vector<Step> names;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('/', at), text.size());
    if (end > at) {
      const std::string upTo = text.substr(0, end);
      const std::string shown = base.empty() ? upTo : base.back() == '/' ? base + upTo : base + "/" + upTo;
      names.push_back({text.substr(at, end - at), shown});
    }
    at = end + 1;
  }
  pending.insert(pending.begin(), names.begin(), names.end());
}

// The text of the link open at `link` (O_PATH), read from that descriptor: the very link
// whose owner was checked. "" when it cannot be read.
std::string LinkText(int link) {
  std::vector<char> text(PATH_MAX + 1);
  const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return "";
  return std::string(text.data(), static_cast<std::size_t>(n));
}

// Where a write to a path ends up.
struct Target {
  Place First;           // the path's own name in its folder: a new file is made here
  bool Exists = false;   // the path leads to an entry (never a link); the rest is set then
  Place Found;           // that entry's name in its folder
  struct stat Status {};  // that entry's, read from the descriptor it was looked at through
};

// Walks the path one name at a time, each opened once without following it (O_PATH and
// O_NOFOLLOW) from the folder before it, its owner and, for a link, its text read from
// that one descriptor: the link checked is the link followed, the folder checked is the
// folder entered. Links are followed one by one from the folder that holds each, in the
// folder part of the path as at its end, so that replacing the file keeps the link; every
// link and folder on the way and the entry at the end are held to Trusted. The path's own
// name, when missing or a link that leads nowhere, is where the file is made (Exists
// false).
void Resolve(const std::string& path, Target& target) {
  if (path.empty() || path.back() == '/') CannotCreate(path);  // a folder, or nothing
  const bool absolute = path.front() == '/';
  FileDescriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) CannotCreate(path);
  std::string shownFolder = absolute ? "/" : "";
  std::deque<Step> pending;
  PushNames(pending, path, "");
  bool following = false;     // the path's own name is a link, followed
  bool endsInFolder = false;  // the link followed ends in "/": it must lead to a folder
  int links = 0;
  while (!pending.empty()) {
    const Step step = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty() && !endsInFolder;
    if (step.Name == "." || step.Name == "..") {
      if (last) CannotCreate(path);  // a folder
      if (step.Name == "..") {
        folder.Reset(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.Valid()) CannotCreate(path);
      }
      shownFolder = step.Shown;
      continue;
    }
    if (last && !following) {
      target.First.Folder.Reset(::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0));
      if (!target.First.Folder.Valid()) CannotCreate(path);
      target.First.Name = step.Name;
    }
    FileDescriptor entry(::openat(folder.Get(), step.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!entry.Valid() || ::fstat(entry.Get(), &st) != 0) {
      // Nothing there: a new file at the path's own name, also in place of a link that
      // leads nowhere; a missing folder of the path itself is a failure.
      if (errno == ENOENT && (last || following)) return;
      CannotCreate(path);
    }
    struct stat holder;
    if (::fstat(folder.Get(), &holder) != 0) CannotCreate(path);
    const bool trusted = Trusted(st.st_uid, holder);
    if (S_ISLNK(st.st_mode)) {
      if (!trusted) RefuseForeign(path, step.Shown, Foreign::Link);
      if (++links > kMaxLinks) CannotCreate(path);  // a loop of links
      const std::string text = LinkText(entry.Get());
      if (text.empty()) CannotCreate(path);
      if (last) {
        following = true;
        endsInFolder = text.back() == '/';
      }
      if (text.front() == '/') {
        folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.Valid()) CannotCreate(path);
        PushNames(pending, text, "");
        shownFolder = "/";
      } else {
        PushNames(pending, text, shownFolder);
      }
      continue;
    }
    if (last) {
      if (!S_ISDIR(st.st_mode) && !trusted) RefuseForeign(path, step.Shown, Foreign::File);
      target.Exists = true;
      target.Found.Folder = std::move(folder);
      target.Found.Name = step.Name;
      target.Status = st;
      return;
    }
    if (!S_ISDIR(st.st_mode)) CannotCreate(path);  // a file where the path needs a folder
    // Another user's folder put in place of this user's (or made before this user's own):
    // the entries in it are that user's to choose, a link to one of this user's files
    // among them. The folder entered is the one checked: its descriptor.
    if (!trusted && !pending.empty()) RefuseForeign(path, step.Shown, Foreign::Folder);
    folder = std::move(entry);
    shownFolder = step.Shown;
  }
  CannotCreate(path);  // the link leads to a folder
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

// Creates a new file of its own beside the target with the permissions `mode`: ".~" + the
// start of the target's name + six random characters + ".tmp". The name stays far below
// the 255-byte limit of a file name whatever the target's length. Exclusive creation never
// opens a file or follows a link that is already there. Returns -1 and the reason in
// `error` on failure.
int CreateTemporary(const Place& place, mode_t mode, std::string& temp, int& error) {
  constexpr std::size_t kPrefixLimit = 32;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp = ".~" + std::string(NamePrefix(place.Name, kPrefixLimit)) + "." + RandomPart() + ".tmp";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(place.Folder.Get(), temp.c_str(), flags, mode);
    error = errno;
    if (fd >= 0 || error != EEXIST) return fd;
  }
  return -1;
}

// Flushes the file to disk. A file system that cannot (it reports EINVAL or ENOTSUP) has
// kept the bytes as far as it can: that is no failure of the write.
bool Flush(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// How long a pipe or device may take nothing before its write gives up, in seconds, and
// how long one wait for it lasts before the wait service runs again, in milliseconds.
constexpr int kGiveUpSeconds = 5;
constexpr int kWaitSliceMs = 100;

IWriteWaitService* waitService = nullptr;

// The monotonic clock's time in seconds.
double Seconds() {
  IClock& clock = Clock();
  const double frequency = clock.PerformanceFrequency();
  if (frequency > 0) return static_cast<double>(clock.PerformanceCount()) / frequency;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes into a pipe or device opened without waiting, and never waits in a write: while
// it takes nothing, the write waits a slice at a time for room and lets the wait service
// run (the window answers and the user may end the write); when it takes nothing for
// kGiveUpSeconds, the write gives up.
void WriteSlices(int fd, std::string_view bytes, const std::string& path, bool pipe, IWriteWaitService*& waiting) {
  double since = -1;  // when the file began to take nothing, -1 while it takes bytes
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      since = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) CannotWrite(path);  // a reader that left: EPIPE
    if (since < 0) since = Seconds();
    struct pollfd room = {fd, POLLOUT, 0};
    (void)::poll(&room, 1, kWaitSliceMs);  // an error or a reader that left: the next write reports it
    if (waiting == nullptr && waitService != nullptr) {
      waiting = waitService;
      waiting->Begin();
    }
    if (waiting != nullptr && !waiting->Waiting())
      throw EInOutError("Cannot write file \"" + path + "\": writing aborted by user");
    if (Seconds() - since >= kGiveUpSeconds)
      throw EInOutError("Cannot write file \"" + path + "\": the " + (pipe ? "pipe" : "device") + " took nothing for " +
                        std::to_string(kGiveUpSeconds) + " seconds");
  }
}

// WriteSlices, with the wait service's End once it began, however the write ends (not from
// a destructor: End is the program's, and may do what a destructor must not).
void WriteWithoutBlocking(int fd, std::string_view bytes, const std::string& path, bool pipe) {
  IWriteWaitService* waiting = nullptr;
  try {
    WriteSlices(fd, bytes, path, pipe, waiting);
  } catch (...) {
    if (waiting != nullptr) waiting->End();
    throw;
  }
  if (waiting != nullptr) waiting->End();
}

// Writes into the file itself (opened already, without waiting), as a direct write does:
// for special files, which a rename would replace by a regular file, where the folder
// forbids the new file or the rename, and where the file's extended attributes cannot be
// given to a new file. A failure here can leave a part of the content: there is no other
// way. A regular file's writes block as a direct write's do (they end); a pipe's or
// device's never do (WriteWithoutBlocking).
void WriteInPlace(FileDescriptor& file, std::string_view bytes, const struct stat& st, const std::string& path) {
  const bool regular = S_ISREG(st.st_mode);
  if (!regular) {
    WriteWithoutBlocking(file.Get(), bytes, path, S_ISFIFO(st.st_mode));
    if (!file.Close()) CannotWrite(path);
    return;
  }
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) CannotWrite(path);
  if (::ftruncate(file.Get(), 0) != 0) CannotWrite(path);
  if (!WriteAll(file.Get(), bytes) || !Flush(file.Get()) || !file.Close()) CannotWrite(path);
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

// The name of a file's access ACL among its extended attributes.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// The name of a file's capabilities among its extended attributes: a write into the file
// takes them away, so they are given to the new file after its bytes.
constexpr const char* kCapabilities = "security.capability";

// When attributes are given to the new file: before its first byte (those that decide who
// may open it, the ACL among them) or after its last (those a write takes away).
enum class Phase { BeforeBytes, AfterBytes };

// Gives the new file the extended attributes of the old one that belong to `phase`: the
// ACL, through which other users may read or write it, the attributes of the user's
// programs, and after the bytes the capabilities. An old file without an ACL leaves the new
// one without one too, though the folder's default ACL gave it one: that would let users
// read or write it whom the old file kept out. False when an attribute cannot be read, set
// or taken away (an attribute this user may not set, a file system that takes none): the
// new file would then not be what the old one was.
bool CopyAttributes(int from, int to, Phase phase) {
  std::vector<char> names;
  if (!AttributeNames(from, names)) return false;
  std::vector<char> value;
  bool acl = false;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    if ((std::string_view(name) == kCapabilities) != (phase == Phase::AfterBytes)) continue;
    acl = acl || std::string_view(name) == kAccessAcl;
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
  return phase == Phase::AfterBytes || acl || ::fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA ||
         errno == ENOTSUP;
}

// Gives the new file the old file's owner and group where this user may set them (root
// may; others may set a group of their own).
void TakeOwner(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
}

// The set-user-ID and set-group-ID bits: a write by a user other than root takes them away,
// so they are given after the bytes.
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

// Gives the new file, before its first byte, what decides who may open it: the old file's
// owner and group (first: changing them takes away the set-ID bits and the capabilities),
// its extended attributes with the ACL, and its permissions. Until then the new file is
// owner-only, an ACL it took from the folder included (its mask is empty), so that nobody
// whom the old file kept out can open it while it fills. False when an attribute cannot be
// given (see CopyAttributes); `permissions` false when they cannot be set.
bool PrepareReplacement(int fd, int file, const struct stat& old, bool& permissions) {
  TakeOwner(fd, old);
  if (!CopyAttributes(file, fd, Phase::BeforeBytes)) return false;
  permissions = ::fchmod(fd, old.st_mode & 07777 & ~kSetIdBits) == 0;
  return true;
}

// Gives the new file, after its last byte, what a write takes away: the capabilities and
// the set-ID bits. False when the capabilities cannot be given; `permissions` false when
// the bits cannot be set.
bool FinishReplacement(int fd, int file, const struct stat& old, bool& permissions) {
  if (!CopyAttributes(file, fd, Phase::AfterBytes)) return false;
  permissions = (old.st_mode & kSetIdBits) == 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
  return true;
}

// Writes the temporary file whole and renames it over the target in the same folder. A
// replaced file's permissions, owner and attributes (`old` and the open `file`) are the new
// file's before its first byte is written; a new target (`old` null) keeps what its
// creation gave it: the permissions of the umask or of the folder's default ACL. The file
// is flushed to disk before the rename. False when the new file cannot stand in for the old
// one although the old one may be written: the old file's extended attributes cannot be
// given to it, or the rename is forbidden (a sticky folder and another user's file: EPERM,
// EACCES; a file mounted on its own: EBUSY). Raises on every other failure. The temporary
// file is gone in every case.
bool ReplaceWith(FileDescriptor& fd, const std::string& temp, const Place& place, const struct stat* old, int file,
                 std::string_view bytes, const std::string& path) {
  const int folder = place.Folder.Get();
  bool permissions = true;
  const bool prepared = old == nullptr || PrepareReplacement(fd.Get(), file, *old, permissions);
  const bool written = prepared && permissions && WriteAll(fd.Get(), bytes);
  const bool finished = !written || old == nullptr || FinishReplacement(fd.Get(), file, *old, permissions);
  if (!prepared || !finished) {
    fd.Close();
    ::unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  if (!written || !permissions || !Flush(fd.Get()) || !fd.Close()) {
    fd.Close();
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
  Target target;
  Resolve(path, target);
  const Place& place = target.Exists ? target.Found : target.First;
  struct stat st = target.Status;
  if (target.Exists && S_ISDIR(st.st_mode)) CannotCreate(path);
  // The same open a direct write makes (without truncating and without waiting: it never
  // blocks, not even at a pipe or a device) tells whether this user may write the file
  // (root may, as its direct write would); the file stays open, so its status and
  // attributes are those of the file that was written. It must be the entry that was
  // checked: another one in its place meanwhile is refused.
  FileDescriptor file;
  if (target.Exists) {
    file.Reset(::openat(place.Folder.Get(), place.Name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.Valid()) {
      if (errno == ENXIO && S_ISFIFO(st.st_mode))
        throw EInOutError("Cannot create file \"" + path + "\": no process reads from the pipe");
      CannotCreate(path);
    }
    if (::fstat(file.Get(), &st) != 0 || st.st_dev != target.Status.st_dev || st.st_ino != target.Status.st_ino)
      CannotCreate(path);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(file, bytes, st, path);
  }
  // A new file is made as a direct write makes it (0666 within the umask, or as the
  // folder's default ACL says); the new one for a file that is there is owner-only until it
  // takes that file's permissions.
  std::string temp;
  int error = 0;
  FileDescriptor fd(CreateTemporary(place, target.Exists ? 0600 : 0666, temp, error));
  if (!fd.Valid()) {
    if (target.Exists && (error == EACCES || error == EPERM)) return WriteInPlace(file, bytes, st, path);
    CannotCreate(path);
  }
  if (!ReplaceWith(fd, temp, place, target.Exists ? &st : nullptr, file.Get(), bytes, path))
    WriteInPlace(file, bytes, st, path);
}

void SetWriteWaitService(IWriteWaitService* service) { waitService = service; }
IWriteWaitService* WriteWaitService() { return waitService; }
