// Where the option file "Tavrion.ini" of a run lives, and what DefaultDir's "exe" stands
// for: the executable's folder when that folder is the user's own, otherwise the user's
// configuration folder and home folder. A folder that other users can write would hand
// them the options (DefaultDir, PromptOverwrite, ...) and the files written there.
#pragma once
#include <string>

// Whether the executable's folder is the user's own. Safe: the folder, and a
// "Tavrion.ini" in it, belong to this user or to root and neither has the group or the
// other write bit (a file that is a link is judged by what it leads to). Writable: this
// user may create files in the folder, or write the "Tavrion.ini" that is there. The
// folder is the user's own when both hold; otherwise Why says the first reason, e.g.
// "The executable's folder is writable by other users".
struct st_ExeFolderVerdict {
  bool Safe = false;
  bool Writable = false;
  std::string Why;
  bool Own() const { return Safe && Writable; }
};
st_ExeFolderVerdict JudgeExeFolder(const std::string& exeFolder);

// The chosen file and why it was chosen.
struct st_OptionFilePlace {
  std::string Path;        // the option file's full path; empty: no place is safe
  bool BesideExe = false;  // true: in the executable's folder; false: in the configuration folder
  std::string Why;         // why not beside the executable (empty when it is)
  // The start-up log's line: which file, and why there.
  std::string LogText() const;
};

// Chooses the option file from the executable's folder and the user's configuration
// folder (each with or without a final "/"). The executable's folder wins when it is the
// user's own (JudgeExeFolder). Otherwise the file is "Tavrion.ini" in `configFolder`,
// which is made (with its parents) when missing. An empty `configFolder` (no home to put
// it in) keeps the file beside the executable when that place is safe though not
// writable (reading it still works, storing reports its error), and leaves the path
// empty when it is not safe: the options are then neither read nor stored.
st_OptionFilePlace ChooseOptionFile(const std::string& exeFolder, const std::string& configFolder);

// The user's configuration folder for this program (Qt's application configuration
// location); may be empty when the system has none.
std::string UserConfigFolder();
// The user's home folder, ending with "/".
std::string UserHomeFolder();
