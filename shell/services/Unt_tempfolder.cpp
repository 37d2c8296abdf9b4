// Chooses, makes, checks and empties the program's temporary folder.
#include "shell/services/Unt_tempfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"

namespace fs = std::filesystem;

namespace {

std::string WithDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Makes the folder with all its parents; true when it is there afterwards.
bool ForceFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return IsFolder(folder);
}

std::string EffectiveUserName() {
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    const std::string name = found->pw_name;
    // A name that could leave the folder, or that is no name at all, gives way to the number.
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos) return name;
  }
  return IntToStr(uid);
}

}  // namespace

st_TempFolderPlaces RunPlaces() {
  st_TempFolderPlaces places;
  places.System = WithDelimiter(QDir::tempPath().toStdString());
  places.ExeFolder = FolderOfPath(ApplicationExePath());
  if (!ApplicationTitle().empty()) places.Title = ApplicationTitle();
  places.UserName = EffectiveUserName();
  places.Own = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).toStdString();
  return places;
}

std::string MakeTmpSubfolderPath(const std::string& folder, const st_TempFolderPlaces& places, bool shared) {
  return WithDelimiter(folder) + "~" + places.Title + (shared ? "-" + places.UserName : std::string()) + "/";
}

namespace {

bool IsShared(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_uid != ::geteuid(); }

// Another user (not root, whose /tmp every user shares) owns the folder, and users other
// than its owner may write into it: its owner may exchange whatever another user makes
// there, sticky or not.
bool IsForeignShared(const struct stat& st) {
  return st.st_uid != ::geteuid() && st.st_uid != 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool IsSharedFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return false;
  return IsShared(st);
}

cls_TempFolder::cls_TempFolder(cls_Log* log, st_TempFolderPlaces places) : log_(log), places_(std::move(places)) {}

cls_TempFolder::~cls_TempFolder() { Forget(); }

void cls_TempFolder::Forget() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kept_.clear();
  ours_ = false;
}

void cls_TempFolder::Error(const std::string& what) {
  if (log_ != nullptr) log_->Error(what);
}

// The candidate folder of `base`, ending with "/", or "" (with the error logged) when it
// cannot be had.
std::string cls_TempFolder::BaseFolder(TBase base, const std::string& value) {
  switch (base) {
    case TBase::Option: {
      const std::string folder = WithDelimiter(value);
      // An empty value names no folder (the bare "/" it would make is the root).
      if (value.empty() || folder.front() != '/') {
        Error("Invalid option TempDir: " + value);
        return "";
      }
      if (!ForceFolder(folder)) {
        Error("Cannot create path: " + folder);
        return "";
      }
      return folder;
    }
    case TBase::System: {
      const std::string folder = WithDelimiter(places_.System);
      if (folder.front() == '/' && IsFolder(folder)) return folder;
      Error("Invalid system temporary folder: " + places_.System);
      return "";
    }
    case TBase::Exe: {
      const std::string folder = WithDelimiter(places_.ExeFolder);
      if (folder.front() == '/' && ForceFolder(folder)) return folder;
      Error("Cannot create path: " + folder);
      return "";
    }
    case TBase::Own: {
      const std::string folder = WithDelimiter(places_.Own);
      if (places_.Own.empty() || folder.front() != '/' || !ForceFolder(folder)) {
        Error("Cannot create path: " + folder);
        return "";
      }
      return folder;
    }
    case TBase::LastResort:
      if (log_ != nullptr) log_->Warning("Ok, I'm desperate, setting temp dir to: " + places_.LastResort);
      return WithDelimiter(places_.LastResort);
  }
  return "";
}

// True when the open folder `fd` is a folder of this user; it is closed to others then.
bool cls_TempFolder::IsOurs(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);
  return true;
}

// Opens `name` in the open folder `base` when it is a real folder (not a link) of this
// user, and closes it to others; -1 otherwise. With `report`, a folder that is there but
// is not ours logs it as `shown`. Everything done in the folder afterwards goes through
// the descriptor, so a folder exchanged for another after this check is never touched.
int cls_TempFolder::OpenIfOurs(int base, const std::string& name, const std::string& shown, bool report) {
  const int fd = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (IsOurs(fd)) return fd;
  const bool gone = fd < 0 && errno == ENOENT;
  if (fd >= 0) ::close(fd);
  if (report && !gone) Error("Temporary folder is not ours: " + shown);
  return -1;
}

// Deletes the entries of the open folder `fd` that are not folders (links are deleted
// as links, never followed).
void cls_TempFolder::DeleteFilesAt(int fd) {
  // A new open of the same folder: a duplicate would share the kept descriptor's place in
  // the listing, and a second emptying would start where the first ended.
  const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      ::unlinkat(fd, name.c_str(), 0);
  }
}

// Makes or checks the program's subfolder of `base` and keeps it, open. The base is
// opened once and the subfolder made and opened relative to it. A base that another user
// owns and others may write is refused (TOutcome::Refused, logged); so is a subfolder that
// cannot be made or is not ours (TOutcome::Failed, logged).
cls_TempFolder::TOutcome cls_TempFolder::TakeSubfolder(const std::string& base, bool deleteTemp) {
  const int parent = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (parent < 0 || ::fstat(parent, &st) != 0) {
    if (parent >= 0) ::close(parent);
    Error("Cannot create path: " + MakeTmpSubfolderPath(base, places_, IsSharedFolder(base)));
    return TOutcome::Failed;
  }
  if (IsForeignShared(st)) {
    ::close(parent);
    Error("Refused as the temporary folder's parent: " + base + " belongs to user " +
          IntToStr(static_cast<long long>(st.st_uid)) + " and other users can write it");
    return TOutcome::Refused;
  }
  const std::string sub = MakeTmpSubfolderPath(base, places_, IsShared(st));
  const std::string bare = sub.substr(0, sub.size() - 1);
  const std::string name = FileNameOfPath(bare);
  const bool made = ::mkdirat(parent, name.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) {
    ::close(parent);
    Error("Cannot create path: " + sub);
    return TOutcome::Failed;
  }
  const int fd = OpenIfOurs(parent, name, bare, true);
  ::close(parent);
  if (fd < 0) return TOutcome::Failed;
  if (deleteTemp && !made) DeleteFilesAt(fd);
  Keep(sub, fd, true);
  return TOutcome::Taken;
}

void cls_TempFolder::Keep(const std::string& path, int fd, bool ours) {
  Forget();
  kept_ = path;
  fd_ = fd;
  ours_ = ours;
}

// The chain of candidates: the option's folder, the system's, the executable's,
// LastResort, and last a fresh folder made under LastResort; the user's own folder comes
// right after the first candidate refused as another user's.
void cls_TempFolder::Choose(bool deleteTemp) {
  if (log_ != nullptr) log_->Entry("GetTmpDirPath", "Retrieving temporary folder");
  const std::string value = nms_TavCommon::Trim(option_);
  const std::string lower = LowerAscii(value);
  TBase first = TBase::Option;
  if (lower == "exe") first = TBase::Exe;
  else if (lower == "sys") first = TBase::System;

  // A refused base hands over to the user's own folder, once, before the next candidate.
  std::vector<TBase> order;
  for (int b = static_cast<int>(first); b <= static_cast<int>(TBase::LastResort); ++b)
    order.push_back(static_cast<TBase>(b));
  bool ownQueued = false;
  for (std::size_t i = 0; i < order.size() && kept_.empty(); ++i) {
    const std::string base = BaseFolder(order[i], value);
    if (base.empty()) continue;
    if (TakeSubfolder(base, deleteTemp) == TOutcome::Refused && !ownQueued && !places_.Own.empty()) {
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, TBase::Own);
      ownQueued = true;
    }
  }
  if (kept_.empty()) {
    // Even the last resort holds a name of ours that is not ours: a fresh folder there.
    std::string pattern = MakeTmpSubfolderPath(places_.LastResort, places_, true);
    pattern.back() = '-';
    pattern += "XXXXXX";
    const int fd = ::mkdtemp(pattern.data()) != nullptr
                       ? ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1;
    if (IsOurs(fd)) {
      Keep(pattern + "/", fd, true);
    } else {
      if (fd >= 0) ::close(fd);
      // A folder that is not the program's own: it is never emptied.
      Error("Cannot create path: " + pattern);
      const std::string last = WithDelimiter(places_.LastResort);
      Keep(last, ::open(last.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), false);
    }
  }
  if (log_ != nullptr) {
    log_->SubEntry("I'll assume that temporary folder is " + kept_);
    log_->SubEntry("You should have write rights there!");
  }
}

const std::string& cls_TempFolder::Path(const std::string& tempDirOption, bool deleteTemp) {
  if (kept_.empty()) {
    option_ = tempDirOption;
    Choose(deleteTemp);
    return kept_;
  }
  if (!ours_) return kept_;
  // Checked at every use: a folder that has gone, or that the path no longer leads to (an
  // exchange, a link in its place), or that is no longer ours (given away), is chosen anew
  // through the candidates. One opened to others is closed again.
  struct stat named, held;
  const std::string bare = kept_.substr(0, kept_.size() - 1);
  if (::lstat(bare.c_str(), &named) == 0 && ::fstat(fd_, &held) == 0 && SameFile(named, held) && IsOurs(fd_))
    return kept_;
  Forget();
  Choose(false);
  return kept_;
}

int cls_TempFolder::Descriptor(const std::string& tempDirOption, bool deleteTemp) {
  Path(tempDirOption, deleteTemp);
  return fd_;
}

void cls_TempFolder::DeleteFiles(const std::string& tempDirOption) {
  Path(tempDirOption, false);
  if (!ours_ || !IsOurs(fd_)) return;
  DeleteFilesAt(fd_);
}

cls_TempFolder& RunTempFolder(cls_Log* log) {
  static cls_TempFolder folder(log, RunPlaces());
  folder.SetLog(log);
  return folder;
}

const std::string& GetTmpDirPath(cls_Log* log, const std::string& tempDirOption, bool deleteTemp) {
  return RunTempFolder(log).Path(tempDirOption, deleteTemp);
}

void DeleteTmpDirFiles(cls_Log* log, const std::string& tempDirOption) { RunTempFolder(log).DeleteFiles(tempDirOption); }
