// Files of a folder held open by its descriptor: what stands at the name is replaced,
// never written through, and nothing waits.
#include "platform/FileAt.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Opens the temporary folder as a descriptor for each test; dir is declared before folder_, so it
// exists when the constructor opens its path.
class FileAt : public testing::Test {
protected:
  FileAt() : folder_(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~FileAt() override { ::close(folder_); }
  int Folder() const { return folder_; }

  tavtest::TempDir dir;

private:
  int folder_;
};

TEST_F(FileAt, WhatStandsAtTheNameIsReplacedNotWrittenThrough) {
  const std::string victim = dir.Write("victim.txt", "precious");
  struct Case {
    const char* Name;
    std::function<void(const std::string&)> Make;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}},
      {"an old file", [&](const std::string&) { dir.Write("Tavrion.chm", "old text"); }},
      {"a link to another file", [&](const std::string& p) { fs::create_symlink(victim, p); }},
      {"a link that leads nowhere", [&](const std::string& p) { fs::create_symlink(dir.File("nowhere"), p); }},
      // A FIFO nobody reads: writing through it would wait.
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts with nothing at the name, then puts there the thing the case names.
    const std::string path = dir.File("Tavrion.chm");
    fs::remove(path);
    c.Make(path);
    // Before the write, none of the things at the name counts as holding the new bytes.
    EXPECT_FALSE(HoldsBytesAt(Folder(), "Tavrion.chm", "help bytes"));
    // The fourth argument names the file in error messages; the write itself goes through the
    // folder descriptor.
    WriteNewFileAt(Folder(), "Tavrion.chm", "help bytes", path);
    EXPECT_TRUE(HoldsBytesAt(Folder(), "Tavrion.chm", "help bytes"));
    EXPECT_EQ(tavtest::ReadFile(path), "help bytes");
    // The new file gets mode 0600 whatever stood at the name before.
    EXPECT_EQ(tavtest::ModeOf(path), 0600);
    // The link was replaced, so its target keeps its content.
    EXPECT_EQ(tavtest::ReadFile(victim), "precious");
    EXPECT_EQ(tavtest::FilesIn(dir.Path()), (std::vector<std::string>{"Tavrion.chm", "victim.txt"}))
        << "no new file is left beside it";
  }
}

TEST_F(FileAt, FolderAtTheNameIsNotReplaced) {
  fs::create_directory(dir.File("Tavrion.chm"));
  try {
    // A directory at the name is neither replaced nor written into; the error shows the given
    // path, not the real one.
    WriteNewFileAt(Folder(), "Tavrion.chm", "help bytes", "/shown/Tavrion.chm");
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"/shown/Tavrion.chm\": Is a directory");
  }
  EXPECT_TRUE(fs::is_directory(dir.File("Tavrion.chm")));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), std::vector<std::string>{"Tavrion.chm"});
}

TEST_F(FileAt, HoldsOnlyExactlyTheBytesOfARegularFile) {
  dir.Write("same", "help bytes");
  dir.Write("longer", "help bytes and more");
  dir.Write("shorter", "help");
  fs::create_symlink(dir.File("same"), dir.File("link"));
  struct Case {
    const char* Name;
    bool Holds;
  };
  // Only a regular file with exactly these bytes counts: a link to a matching file does not, and a
  // missing name gives false rather than an error.
  const Case cases[] = {{"same", true}, {"longer", false}, {"shorter", false}, {"link", false}, {"missing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(HoldsBytesAt(Folder(), c.Name, "help bytes"), c.Holds);
  }
}

}  // namespace
