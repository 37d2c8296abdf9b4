// Chooses the option file's place at start-up.
#include "shell/Unt_optionfile.h"

#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

const char* const kOptionFileName = "Tavrion.ini";

std::string WithDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// access() asks with the real user's rights; the program never runs set-user-id, so they
// are the rights the later writes have.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace

st_OptionFilePlace ChooseOptionFile(const std::string& exeFolder, const std::string& configFolder) {
  const std::string besideExe = WithDelimiter(exeFolder) + kOptionFileName;
  if (Writable(WithDelimiter(exeFolder)) || Writable(besideExe) || configFolder.empty()) return {besideExe, true};
  const std::string folder = WithDelimiter(configFolder);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return {folder + kOptionFileName, false};
}

std::string UserConfigFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString();
}
