// The program's temporary folder (where the help file copy lives): chosen once per run
// from the TempDir option, the system's temporary folder and the executable's folder, and
// emptied only when it is a folder of ours.
#pragma once
#include <string>

class cls_Log;

// Where the candidates come from; the run takes them from the system (RunPlaces), tests
// give their own.
struct st_TempFolderPlaces {
  std::string System;                // the system's temporary folder ("sys")
  std::string ExeFolder;             // the executable's folder ("exe")
  std::string LastResort = "/tmp/";  // when no other folder can be had
  std::string Title = "Tavrion";     // the application title in the subfolder's name
  std::string UserName;              // in the subfolder's name under a shared folder
};

// The places of this run: QDir::tempPath(), the executable's folder, the application
// title, and the name of the effective user (its number when it has no name).
st_TempFolderPlaces RunPlaces();

// folder + "/" (when missing) + "~" + title + "/"; under a folder that others may write
// into (shared), "~" + title + "-" + user name, so that users never meet in one folder.
std::string MakeTmpSubfolderPath(const std::string& folder, const st_TempFolderPlaces& places, bool shared);

// True when `folder` is writable by group or others, or belongs to another user: then
// the program's subfolder carries the user name.
bool IsSharedFolder(const std::string& folder);

class cls_TempFolder {
public:
  // `log` may be null.
  cls_TempFolder(cls_Log* log, st_TempFolderPlaces places);

  // The temporary folder, ending with "/". At the first call it is chosen from the TempDir
  // option's text ("exe", "sys" or an absolute folder; any case, blanks trimmed), made
  // owner-only, checked to be a folder of this user and not a link, and, with
  // `deleteTemp`, emptied of its files. A candidate that cannot be had logs why and the
  // next one is tried: the option's folder, the system's, the executable's, LastResort,
  // and last a fresh folder made under LastResort. Every later call checks the kept folder
  // again (ours, not a link, owner-only); when it has gone or is no longer ours, it is
  // chosen anew through the candidates (with the first call's option).
  const std::string& Path(const std::string& tempDirOption, bool deleteTemp);

  // Deletes the files of the folder (choosing it first when no call did yet); its
  // subfolders stay. The folder is checked and opened once, and the files are deleted
  // relative to it: a folder swapped for a link or another user's folder is never
  // emptied; the error "Temporary folder is not ours: " + path is logged instead.
  void DeleteFiles(const std::string& tempDirOption);

  // The log of the calls from now on (may be null).
  void SetLog(cls_Log* log) { log_ = log; }
  // The kept path; empty before the first Path.
  const std::string& Kept() const { return kept_; }

private:
  enum class TBase { Option, System, Exe, LastResort };
  std::string BaseFolder(TBase base, const std::string& value);
  bool TakeSubfolder(const std::string& base, bool deleteTemp);
  void Choose(bool deleteTemp);
  int OpenIfOurs(const std::string& folder, bool report);
  static void DeleteFilesAt(int fd);
  void Error(const std::string& what);

  cls_Log* log_;
  st_TempFolderPlaces places_;
  std::string option_;  // the TempDir option's text at the first call
  std::string kept_;
  bool ours_ = false;  // kept_ is a folder of the program's own (never true for LastResort itself)
};

// The temporary folder of this run: one cls_TempFolder with RunPlaces, made at the first
// call and logging to `log` from then on; its path, and the emptying of it when the main
// window goes with DeleteTemp on.
cls_TempFolder& RunTempFolder(cls_Log* log);
const std::string& GetTmpDirPath(cls_Log* log, const std::string& tempDirOption, bool deleteTemp);
void DeleteTmpDirFiles(cls_Log* log, const std::string& tempDirOption);
