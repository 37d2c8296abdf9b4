// The option file's place: beside the executable when that folder is the user's own (the
// folder or the file in it writable by the user, neither writable by other users nor
// belonging to one), otherwise in the user's configuration folder, made when missing.
#include "shell/services/Unt_optionfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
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
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
  ::chmod(dir.Path().c_str(), 0755);
  const std::string exe = dir.File("bin");
  fs::create_directories(exe);
  tavtest::GiveToUnprivilegedUser(exe);
  EXPECT_EQ(ChoiceOf(exe, dir.File("config/Tavrion")), exe + "/Tavrion.ini exe");
  EXPECT_FALSE(fs::exists(dir.File("config")));
}

// Another user who can write the executable's folder, or who owns it or the file in it,
// would choose the victim's options: the configuration folder is used, and the log says
// why. Owners: "me" the unprivileged user the choice runs as, "root", "other" a second
// unprivileged user.
TEST(OptionFile, AFolderOrFileOfOtherUsersIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing files to other users needs root";
  struct Case {
    const char* name;
    const char* folderOwner;
    int folderMode;
    const char* fileOwner;  // nullptr: no Tavrion.ini there
    int fileMode;
    bool config;       // a configuration folder is known
    const char* why;   // the log's reason; "" beside the executable
  };
  const Case cases[] = {
      {"own folder", "me", 0755, nullptr, 0, true, ""},
      {"root's folder and own file", "root", 0755, "me", 0644, true, ""},
      {"group-writable folder", "me", 0775, nullptr, 0, true, "The executable's folder is writable by other users"},
      {"world-writable folder", "root", 0777, nullptr, 0, true, "The executable's folder is writable by other users"},
      {"sticky world-writable folder", "root", 01777, "me", 0644, true,
       "The executable's folder is writable by other users"},
      {"another user's folder", "other", 0777, nullptr, 0, true, "The executable's folder belongs to another user"},
      {"another user's file", "me", 0755, "other", 0666, true, "\"{exe}/Tavrion.ini\" belongs to another user"},
      {"file writable by others", "me", 0755, "me", 0646, true, "\"{exe}/Tavrion.ini\" is writable by other users"},
      {"root's read-only folder", "root", 0755, nullptr, 0, true, "The executable's folder is not writable"},
      {"writable by others and no configuration folder", "root", 0777, nullptr, 0, false,
       "The executable's folder is writable by other users"},
  };
  auto uid = [](const char* owner) -> uid_t {
    const std::string o = owner;
    return o == "me" ? tavtest::kUnprivilegedId : o == "root" ? 0 : tavtest::kOtherUserId;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
    ::chmod(dir.Path().c_str(), 0755);
    const std::string exe = dir.File("bin");
    const std::string home = dir.File("home");
    fs::create_directories(exe);
    fs::create_directories(home);
    tavtest::GiveToUnprivilegedUser(home);
    const std::string file = exe + "/Tavrion.ini";
    if (c.fileOwner != nullptr) {
      dir.Write("bin/Tavrion.ini", "[General]\r\n");
      ASSERT_EQ(::chown(file.c_str(), uid(c.fileOwner), uid(c.fileOwner)), 0);
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
    }
    ASSERT_EQ(::chown(exe.c_str(), uid(c.folderOwner), uid(c.folderOwner)), 0);
    ASSERT_EQ(::chmod(exe.c_str(), static_cast<mode_t>(c.folderMode)), 0);
    const std::string config = c.config ? home + "/.config/Tavrion" : std::string();
    std::string why = c.why;
    if (const std::size_t at = why.find("{exe}"); at != std::string::npos) why.replace(at, 5, exe);
    const std::string expected =
        why.empty()    ? "Option file beside the executable: " + file
        : !c.config    ? why + " and there is no configuration folder: options are neither read nor stored"
                       : why + ", option file in the user's configuration folder: " + config + "/Tavrion.ini";
    const std::string logged = tavtest::AsUnprivilegedUser([&] {
      const st_OptionFilePlace place = ChooseOptionFile(exe, config);
      const st_ExeFolderVerdict verdict = JudgeExeFolder(exe);
      // The folder DefaultDir's "exe" stands for follows the same verdict.
      return place.LogText() + (verdict.Own() == place.BesideExe ? "" : " (verdict differs)");
    });
    EXPECT_EQ(logged, expected);
  }
}

}  // namespace
