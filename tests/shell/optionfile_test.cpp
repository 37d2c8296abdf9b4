// The option file's place: beside the executable when that folder (or the file in it) is
// writable by the user, otherwise in the user's configuration folder, made when missing.
#include "shell/Unt_optionfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The choice as the unprivileged user sees it (root may write anywhere): the path, where
// it lies ("exe" or "config"), and whether the configuration folder exists afterwards.
std::string ChoiceOf(const std::string& exeFolder, const std::string& configFolder) {
  return tavtest::AsUnprivilegedUser([&] {
    const st_OptionFilePlace place = ChooseOptionFile(exeFolder, configFolder);
    std::error_code error;
    const bool made = !configFolder.empty() && fs::is_directory(configFolder, error);
    return place.Path + (place.BesideExe ? " exe" : " config") + (made ? " made" : "");
  });
}

TEST(OptionFile, PlaceFollowsTheWriteRightsOfTheExecutableFolder) {
  struct Case {
    const char* name;
    int exeMode;         // the executable folder's permission bits
    int iniMode;         // a Tavrion.ini already there: its bits; -1: none
    bool config;         // a configuration folder is known
    const char* expect;  // "exe" or "config"
  };
  const Case cases[] = {
      {"writable folder", 0755, -1, true, "exe"},
      {"writable folder with its file", 0755, 0644, true, "exe"},
      {"read-only folder", 0555, -1, true, "config"},
      {"read-only folder with a writable file", 0555, 0644, true, "exe"},
      {"read-only folder with a read-only file", 0555, 0444, true, "config"},
      {"read-only folder and no configuration folder", 0555, -1, false, "exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string exe = dir.File("bin");
    const std::string home = dir.File("home");
    fs::create_directories(exe);
    fs::create_directories(home);
    if (c.iniMode >= 0) dir.Write("bin/Tavrion.ini", "[General]\r\n");
    tavtest::GiveToUnprivilegedUser(exe);
    tavtest::GiveToUnprivilegedUser(home);
    if (c.iniMode >= 0) ::chmod((exe + "/Tavrion.ini").c_str(), static_cast<mode_t>(c.iniMode));
    ::chmod(exe.c_str(), static_cast<mode_t>(c.exeMode));
    // Its parents are missing too: the whole chain is made.
    const std::string config = c.config ? home + "/.config/Tavrion" : std::string();
    const std::string expected = std::string(c.expect) == "exe"
                                     ? exe + "/Tavrion.ini exe"
                                     : config + "/Tavrion.ini config made";
    EXPECT_EQ(ChoiceOf(exe + "/", config), expected);
    ::chmod(exe.c_str(), 0755);
  }
}

// Only the choice of the configuration folder makes it: a run beside the executable leaves
// the user's home as it was.
TEST(OptionFile, ConfigurationFolderIsMadeOnlyWhenChosen) {
  tavtest::TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string exe = dir.File("bin");
  fs::create_directories(exe);
  tavtest::GiveToUnprivilegedUser(exe);
  EXPECT_EQ(ChoiceOf(exe, dir.File("config/Tavrion")), exe + "/Tavrion.ini exe");
  EXPECT_FALSE(fs::exists(dir.File("config")));
}

}  // namespace
