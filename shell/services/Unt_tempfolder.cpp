// Chooses, makes, checks and empties the program's temporary folder.
#include "shell/services/Unt_tempfolder.h"

#include <QDir>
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
  return places;
}

std::string MakeTmpSubfolderPath(const std::string& folder, const st_TempFolderPlaces& places, bool shared) {
  return WithDelimiter(folder) + "~" + places.Title + (shared ? "-" + places.UserName : std::string()) + "/";
}

bool IsSharedFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_uid != ::geteuid();
}

cls_TempFolder::cls_TempFolder(cls_Log* log, st_TempFolderPlaces places) : log_(log), places_(std::move(places)) {}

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
    case TBase::LastResort:
      if (log_ != nullptr) log_->Warning("Ok, I'm desperate, setting temp dir to: " + places_.LastResort);
      return WithDelimiter(places_.LastResort);
  }
  return "";
}

// Opens `folder` (without its trailing "/") when it is a real folder (not a link) of this
// user, and closes it to others; -1 otherwise. With `report`, a folder that is there but
// is not ours logs it. Everything done in the folder afterwards goes through the
// descriptor, so a folder swapped for another after this check is never touched.
int cls_TempFolder::OpenIfOurs(const std::string& folder, bool report) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);
    return fd;
  }
  const bool gone = fd < 0 && errno == ENOENT;
  if (fd >= 0) ::close(fd);
  if (report && !gone) Error("Temporary folder is not ours: " + folder);
  return -1;
}

// Deletes the entries of the open folder `fd` that are not folders (links are deleted
// as links, never followed).
void cls_TempFolder::DeleteFilesAt(int fd) {
  const int listing = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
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

// Makes or checks the program's subfolder of `base` and keeps it. False (logged) when it
// cannot be made or is not ours.
bool cls_TempFolder::TakeSubfolder(const std::string& base, bool deleteTemp) {
  const std::string sub = MakeTmpSubfolderPath(base, places_, IsSharedFolder(base));
  // Without the trailing "/", a link in its place is seen as the link.
  const std::string bare = sub.substr(0, sub.size() - 1);
  const bool made = ::mkdir(bare.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) {
    Error("Cannot create path: " + sub);
    return false;
  }
  const int fd = OpenIfOurs(bare, true);
  if (fd < 0) return false;
  if (deleteTemp && !made) DeleteFilesAt(fd);
  ::close(fd);
  kept_ = sub;
  ours_ = true;
  return true;
}

// The chain of candidates: the option's folder, the system's, the executable's,
// LastResort, and last a fresh folder made under LastResort.
void cls_TempFolder::Choose(bool deleteTemp) {
  if (log_ != nullptr) log_->Entry("GetTmpDirPath", "Retrieving temporary folder");
  const std::string value = nms_TavCommon::Trim(option_);
  const std::string lower = LowerAscii(value);
  TBase first = TBase::Option;
  if (lower == "exe") first = TBase::Exe;
  else if (lower == "sys") first = TBase::System;

  for (int b = static_cast<int>(first); b <= static_cast<int>(TBase::LastResort) && kept_.empty(); ++b) {
    const std::string base = BaseFolder(static_cast<TBase>(b), value);
    if (!base.empty()) TakeSubfolder(base, deleteTemp);
  }
  if (kept_.empty()) {
    // Even the last resort holds a name of ours that is not ours: a fresh folder there.
    std::string pattern = MakeTmpSubfolderPath(places_.LastResort, places_, true);
    pattern.back() = '-';
    pattern += "XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      kept_ = pattern + "/";
      ours_ = true;
    } else {
      // A folder that is not the program's own: it is never emptied.
      Error("Cannot create path: " + pattern);
      kept_ = WithDelimiter(places_.LastResort);
      ours_ = false;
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
  // Checked at every use: a folder that has gone, or that is no longer ours (swapped for a
  // link, given away), is chosen anew through the candidates.
  const int fd = OpenIfOurs(kept_.substr(0, kept_.size() - 1), false);
  if (fd >= 0) {
    ::close(fd);
    return kept_;
  }
  kept_.clear();
  Choose(false);
  return kept_;
}

void cls_TempFolder::DeleteFiles(const std::string& tempDirOption) {
  const std::string folder = Path(tempDirOption, false);
  if (!ours_) return;
  const int fd = OpenIfOurs(folder.substr(0, folder.size() - 1), true);
  if (fd < 0) return;
  DeleteFilesAt(fd);
  ::close(fd);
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
