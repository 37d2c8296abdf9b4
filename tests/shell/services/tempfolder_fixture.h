// The program's temporary folder for window tests: chosen among folders of the test's
// own folder ("tmp" as the system's, "bin" as the executable's, "last"), so that the
// window's folder is dir/tmp/~Tavrion/.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "shell/services/Unt_tempfolder.h"

namespace tavtest {

inline std::unique_ptr<cls_TempFolder> TestTempFolder(const std::string& root) {
  for (const char* name : {"tmp", "bin", "last"}) std::filesystem::create_directories(root + "/" + name);
  st_TempFolderPlaces places;
  places.System = root + "/tmp/";
  places.ExeFolder = root + "/bin/";
  places.LastResort = root + "/last/";
  places.UserName = "tester";
  return std::make_unique<cls_TempFolder>(nullptr, places);
}

}  // namespace tavtest
