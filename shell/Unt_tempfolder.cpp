// Chooses, makes, checks and empties the program's temporary folder.
#include "shell/Unt_tempfolder.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

// True when `folder` is a real folder (not a link) of this user; a folder of ours that
// others could enter is closed to them. With `report`, a folder that is not ours logs it.
bool cls_TempFolder::IsOurs(const std::string& folder, bool report) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    if (report) Error("Temporary folder is not ours: " + folder);
    return false;
  }
  if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
  return true;
}

// Makes or checks the program's subfolder of `base` and keeps it. False (logged) when it
// cannot be made or is not ours.
bool cls_TempFolder::TakeSubfolder(const std::string& base, bool deleteTemp) {
  const std::string sub = MakeTmpSubfolderPath(base, places_, IsSharedFolder(base));
  // Without the trailing "/" lstat sees a link itself, not the folder it leads to.
  const std::string bare = sub.substr(0, sub.size() - 1);
  struct stat st;
  if (::lstat(bare.c_str(), &st) != 0) {
    if (::mkdir(bare.c_str(), 0700) != 0 && errno != EEXIST) {
      Error("Cannot create path: " + sub);
      return false;
    }
    if (!IsOurs(bare, true)) return false;
  } else {
    if (!IsOurs(bare, true)) return false;
    if (deleteTemp) nms_TavCommon::DeleteFiles(sub, "*.*");
  }
  kept_ = sub;
  return true;
}

const std::string& cls_TempFolder::Path(const std::string& tempDirOption, bool deleteTemp) {
  if (!kept_.empty()) {
    const std::string bare = kept_.substr(0, kept_.size() - 1);
    std::error_code error;
    fs::create_directories(fs::path(bare).parent_path(), error);
    ::mkdir(bare.c_str(), 0700);
    return kept_;
  }
  if (log_ != nullptr) log_->Entry("GetTmpDirPath", "Retrieving temporary folder");
  const std::string value = nms_TavCommon::Trim(tempDirOption);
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
    if (::mkdtemp(pattern.data()) != nullptr) kept_ = pattern + "/";
    else {
      Error("Cannot create path: " + pattern);
      kept_ = WithDelimiter(places_.LastResort);
    }
  }
  if (log_ != nullptr) {
    log_->SubEntry("I'll assume that temporary folder is " + kept_);
    log_->SubEntry("You should have write rights there!");
  }
  return kept_;
}

void cls_TempFolder::DeleteFiles(const std::string& tempDirOption) {
  const std::string folder = Path(tempDirOption, false);
  if (IsOurs(folder.substr(0, folder.size() - 1), true)) nms_TavCommon::DeleteFiles(folder, "*.*");
}

namespace {

cls_TempFolder& RunFolder(cls_Log* log) {
  static cls_TempFolder folder(log, RunPlaces());
  folder.SetLog(log);
  return folder;
}

}  // namespace

const std::string& GetTmpDirPath(cls_Log* log, const std::string& tempDirOption, bool deleteTemp) {
  return RunFolder(log).Path(tempDirOption, deleteTemp);
}

void DeleteTmpDirFiles(cls_Log* log, const std::string& tempDirOption) { RunFolder(log).DeleteFiles(tempDirOption); }
