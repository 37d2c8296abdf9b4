// Chooses the option file's place at start-up.
#include "shell/services/Unt_optionfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const char* const kOptionFileName = "Tavrion.ini";

// Appends a "/" only when the text does not already end with one, so "/opt/app" and "/opt/app/"
// both become "/opt/app/" and the file name can be joined on directly.
std::string WithDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// access() asks with the real user's rights; the program never runs set-user-id, so they
// are the rights the later writes have.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// Why the folder or file is not this user's own to trust; empty when it is.
std::string Distrust(const struct stat& st, const std::string& what) {
  // The owner test comes first, so a folder that is both foreign and group-writable reports only
  // "belongs to another user"; root-owned folders count as the user's own.
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return what + " belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return what + " is writable by other users";
  return "";
}

}  // namespace

st_ExeFolderVerdict JudgeExeFolder(const std::string& exeFolder) {
  st_ExeFolderVerdict verdict;
  const std::string folder = WithDelimiter(exeFolder);
  const std::string file = folder + kOptionFileName;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    verdict.Why = "The executable's folder cannot be found";
    return verdict;
  }
  verdict.Why = Distrust(st, "The executable's folder");
  // The file is judged only when the folder passed, and a missing file leaves Why empty; stat
  // follows links, so a linked file is judged by its target.
  if (verdict.Why.empty() && ::stat(file.c_str(), &st) == 0) verdict.Why = Distrust(st, "\"" + file + "\"");
  verdict.Safe = verdict.Why.empty();
  // Either is enough: a read-only folder still counts as writable when the existing option file in
  // it can be written.
  verdict.Writable = Writable(folder) || Writable(file);
  // Why is filled here only for a safe folder; an unsafe one already carries its distrust reason.
  if (verdict.Safe && !verdict.Writable) verdict.Why = "The executable's folder is not writable";
  return verdict;
}

std::string st_OptionFilePlace::LogText() const {
  if (BesideExe) return "Option file beside the executable: " + Path;
  if (Path.empty()) return Why + " and there is no configuration folder: options are neither read nor stored";
  return Why + ", option file in the user's configuration folder: " + Path;
}

st_OptionFilePlace ChooseOptionFile(const std::string& exeFolder, const std::string& configFolder) {
  const std::string besideExe = WithDelimiter(exeFolder) + kOptionFileName;
  const st_ExeFolderVerdict verdict = JudgeExeFolder(exeFolder);
  if (verdict.Own()) return {besideExe, true, ""};
  // Without a configuration folder, a safe but read-only place still serves for reading; an unsafe
  // one gets an empty path.
  if (configFolder.empty()) return {verdict.Safe ? besideExe : std::string(), verdict.Safe, verdict.Why};
  const std::string folder = WithDelimiter(configFolder);
  std::error_code error;
  // Failure to create the folder is swallowed into `error`; the path is returned anyway, and later
  // reads or writes report the problem.
  std::filesystem::create_directories(folder, error);
  return {folder + kOptionFileName, false, verdict.Why};
}

std::string UserConfigFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString();
}

std::string UserHomeFolder() { return WithDelimiter(QFile::encodeName(QDir::homePath()).toStdString()); }
