// Where the option file "Tavrion.ini" of a run lives: beside the executable when that
// folder is writable, otherwise in the user's configuration folder.
#pragma once
#include <string>

// The chosen file and why it was chosen.
struct st_OptionFilePlace {
  std::string Path;        // the option file's full path
  bool BesideExe = false;  // true: in the executable's folder; false: in the configuration folder
};

// Chooses the option file from the executable's folder and the user's configuration
// folder (each with or without a final "/"). The executable's folder wins when this user
// may create files in it, or when "Tavrion.ini" is there already and writable by this
// user. Otherwise the file is "Tavrion.ini" in `configFolder`, which is made (with its
// parents) when missing; an empty `configFolder` (no home to put it in) keeps the file
// beside the executable, where reading it still works and storing reports its error.
st_OptionFilePlace ChooseOptionFile(const std::string& exeFolder, const std::string& configFolder);

// The user's configuration folder for this program (Qt's application configuration
// location); may be empty when the system has none.
std::string UserConfigFolder();
