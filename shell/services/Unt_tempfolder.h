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
  // A folder of the user's own (the user's cache folder), taken when a candidate is
  // refused because another user owns it and others may write it; empty: none.
  std::string Own;
};

// The places of this run: QDir::tempPath(), the executable's folder, the application
// title, the name of the effective user (its number when it has no name), and the user's
// cache folder as the folder of the user's own.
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
  ~cls_TempFolder();
  cls_TempFolder(const cls_TempFolder&) = delete;
  cls_TempFolder& operator=(const cls_TempFolder&) = delete;

  // The temporary folder, ending with "/". At the first call it is chosen from the TempDir
  // option's text ("exe", "sys" or an absolute folder; any case, blanks trimmed): the
  // candidate is opened once, the subfolder made and opened relative to it, made
  // owner-only, checked to be a folder of this user and not a link, kept open, and, with
  // `deleteTemp`, emptied of its files. A candidate that cannot be had logs why and the
  // next one is tried: the option's folder, the system's, the executable's, LastResort,
  // and last a fresh folder made under LastResort. A candidate that another user (not
  // root) owns and others may write is refused with the error "Refused as the temporary
  // folder's parent: " + folder + " belongs to user " + uid + " and other users can write
  // it"; the user's own folder (Own) is tried next, then the candidates after it. Every
  // later call checks the kept folder again (the path still leads to the folder kept
  // open, ours, owner-only); when it has gone, was exchanged or is no longer ours, it is
  // chosen anew through the candidates (with the first call's option).
  const std::string& Path(const std::string& tempDirOption, bool deleteTemp);
  // Path, then the descriptor of the folder it names, kept open for the run: files of the
  // folder are made and written relative to it (EnsureHelpFileAt). -1 when even LastResort
  // cannot be opened.
  int Descriptor(const std::string& tempDirOption, bool deleteTemp);

  // Deletes the files of the folder (choosing it first when no call did yet); its
  // subfolders stay. The files are deleted relative to the folder kept open: a folder
  // swapped for a link or another user's folder is never emptied; the error "Temporary
  // folder is not ours: " + path is logged instead.
  void DeleteFiles(const std::string& tempDirOption);

  // The log of the calls from now on (may be null).
  void SetLog(cls_Log* log) { log_ = log; }
  // The kept path; empty before the first Path.
  const std::string& Kept() const { return kept_; }

private:
  // Own comes only after a refused candidate.
  enum class TBase { Option, System, Exe, LastResort, Own };
  enum class TOutcome { Taken, Failed, Refused };
  std::string BaseFolder(TBase base, const std::string& value);
  TOutcome TakeSubfolder(const std::string& base, bool deleteTemp);
  void Choose(bool deleteTemp);
  void Keep(const std::string& path, int fd, bool ours);
  void Forget();
  static bool IsOurs(int fd);
  int OpenIfOurs(int base, const std::string& name, const std::string& shown, bool report);
  static void DeleteFilesAt(int fd);
  void Error(const std::string& what);

  cls_Log* log_;
  st_TempFolderPlaces places_;
  std::string option_;  // the TempDir option's text at the first call
  std::string kept_;
  int fd_ = -1;        // the kept folder, open; -1 with kept_ empty
  bool ours_ = false;  // kept_ is a folder of the program's own (never true for LastResort itself)
};

// The temporary folder of this run: one cls_TempFolder with RunPlaces, made at the first
// call and logging to `log` from then on; its path, and the emptying of it when the main
// window goes with DeleteTemp on.
cls_TempFolder& RunTempFolder(cls_Log* log);
const std::string& GetTmpDirPath(cls_Log* log, const std::string& tempDirOption, bool deleteTemp);
void DeleteTmpDirFiles(cls_Log* log, const std::string& tempDirOption);
