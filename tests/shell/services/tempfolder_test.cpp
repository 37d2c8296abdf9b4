// The temporary folder: the chain of candidates with its log lines, the owner-only
// subfolder, and a subfolder that is not ours (a link, another user's) left alone.
#include "shell/services/Unt_tempfolder.h"

#include "shell/help/Unt_htmlhelp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/Unt_log.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A log whose lines the test reads without their times.
class ReadableLog {
public:
  ReadableLog() {
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", &store);
    store.Clear();
  }
  // Entries as caption + "  --  " + detail (the time cut off), sub-lines as their text.
  Lines Report() const {
    Lines report;
    for (const std::string& line : store.Lines()) {
      if (line.rfind("\t . ", 0) == 0) report.push_back(line.substr(4));
      else if (line.size() > 15 && line[0] == ' ') report.push_back(line.substr(15));
    }
    return report;
  }
  TStringList store;
  std::unique_ptr<cls_Log> log;
};

class TempFolder : public testing::Test {
protected:
  TempFolder() {
    // Folders made with their parents must not come out group-writable (shared).
    oldMask_ = ::umask(022);
    fs::create_directories(root.Path() + "/sys");
    fs::create_directories(root.Path() + "/bin");
    fs::create_directories(root.Path() + "/last");
    // The system's temporary folder is shared, sticky as /tmp is.
    ::chmod((root.Path() + "/sys").c_str(), 01777);
    ::chmod((root.Path() + "/bin").c_str(), 0755);
    ::chmod((root.Path() + "/last").c_str(), 01777);
    places.System = root.Path() + "/sys";
    places.ExeFolder = root.Path() + "/bin/";
    places.LastResort = root.Path() + "/last/";
    places.UserName = "alice";
  }
  ~TempFolder() override { ::umask(oldMask_); }
  std::string Root() const { return root.Path(); }

  // The permission cases let an ordinary user into it.
  tavtest::TempDir root{tavtest::TempDir::Reach::OtherUsers};
  st_TempFolderPlaces places;
  ReadableLog log;

private:
  mode_t oldMask_ = 022;
};

Lines Tail(const std::string& path) {
  return {"I'll assume that temporary folder is " + path, "You should have write rights there!"};
}

Lines With(Lines head, const Lines& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(TempFolder, ChainOfCandidates) {
  const std::string sys = Root() + "/sys/~Tavrion-alice/";
  const std::string exe = Root() + "/bin/~Tavrion/";
  struct Case {
    const char* Name;
    std::string Option;
    std::string Path;
    Lines Errors;  // between the entry and the closing sub-lines
    bool SystemMissing = false;
    bool ExeUncreatable = false;
  };
  // A file where a folder would have to be made.
  tavtest::TempDir blocker;
  const std::string file = blocker.Write("file", "x");
  const Case cases[] = {
      {"sys", "sys", sys, {}},
      {"sys in any case, trimmed", "  SyS \t", sys, {}},
      {"exe", "Exe", exe, {}},
      {"an absolute folder is made with its parents", Root() + "/opt/a/b", Root() + "/opt/a/b/~Tavrion/", {}},
      {"with its trailing delimiter", Root() + "/opt/", Root() + "/opt/~Tavrion/", {}},
      {"a relative folder has no drive", "rel/tmp", sys, {"(X)   --  Invalid option TempDir: rel/tmp"}},
      {"an empty option names no folder", "", sys, {"(X)   --  Invalid option TempDir: "}},
      {"a folder that cannot be made", file + "/sub", sys, {"(X)   --  Cannot create path: " + file + "/sub/"}},
      {"no system folder: the executable's",
       "sys",
       exe,
       {"(X)   --  Invalid system temporary folder: " + Root() + "/nowhere"},
       true},
      {"nothing else: the last resort",
       "sys",
       Root() + "/last/~Tavrion-alice/",
       {"(X)   --  Invalid system temporary folder: " + Root() + "/nowhere",
        "(X)   --  Cannot create path: " + file + "/bin/", "(!)   --  Ok, I'm desperate, setting temp dir to: " +
                                                               Root() + "/last/"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ReadableLog caseLog;
    st_TempFolderPlaces p = places;
    if (c.SystemMissing) p.System = Root() + "/nowhere";
    if (c.ExeUncreatable) p.ExeFolder = file + "/bin";
    cls_TempFolder folder(caseLog.log.get(), p);
    EXPECT_EQ(folder.Path(c.Option, false), c.Path);
    EXPECT_EQ(caseLog.Report(),
              With(With({"GetTmpDirPath  --  Retrieving temporary folder"}, c.Errors), Tail(c.Path)));
    EXPECT_EQ(tavtest::ModeOf(c.Path.substr(0, c.Path.size() - 1)), 0700);
    fs::remove_all(c.Path);
  }
}

TEST_F(TempFolder, KeptForTheRunAndMadeAgainWhenGone) {
  cls_TempFolder folder(log.log.get(), places);
  const std::string path = folder.Path("sys", false);
  log.store.Clear();
  fs::remove_all(path);
  // A folder that has gone is chosen again through the candidates, with the first
  // call's option, and checked as at the first call.
  EXPECT_EQ(folder.Path("exe", true), path) << "the option is read once per run";
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(tavtest::ModeOf(path.substr(0, path.size() - 1)), 0700);
  EXPECT_EQ(log.Report(), With({"GetTmpDirPath  --  Retrieving temporary folder"}, Tail(path)));

  // A folder of ours opened to others between two uses is closed again at the next.
  log.store.Clear();
  ::chmod(path.c_str(), 0777);
  EXPECT_EQ(folder.Path("sys", false), path);
  EXPECT_EQ(tavtest::ModeOf(path.substr(0, path.size() - 1)), 0700);
  EXPECT_TRUE(log.Report().empty());
}

TEST_F(TempFolder, DeleteTempEmptiesOnlyFilesOfOurFolder) {
  const std::string sub = Root() + "/sys/~Tavrion-alice/";
  fs::create_directories(sub + "keep");
  for (const char* name : {"Tavrion.chm", ".hidden", "noext"}) {
    const std::string p = sub + name;
    FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ::chmod(sub.c_str(), 0755);
  {
    cls_TempFolder keep(nullptr, places);
    keep.Path("sys", false);
    EXPECT_EQ(tavtest::FilesIn(sub), (Lines{".hidden", "Tavrion.chm", "keep", "noext"}));
    EXPECT_EQ(tavtest::ModeOf(sub.substr(0, sub.size() - 1)), 0700) << "an open folder of ours is closed";
  }
  cls_TempFolder clean(nullptr, places);
  clean.Path("sys", true);
  EXPECT_EQ(tavtest::FilesIn(sub), Lines{"keep"});

  // The main window's last step.
  FILE* f = std::fopen((sub + "again.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  clean.DeleteFiles("sys");
  EXPECT_EQ(tavtest::FilesIn(sub), Lines{"keep"});
}

TEST_F(TempFolder, LinkInPlaceOfTheSubfolderIsNotFollowed) {
  tavtest::TempDir victim;
  victim.Write("precious.txt", "data");
  fs::create_directory_symlink(victim.Path(), Root() + "/sys/~Tavrion-alice");
  cls_TempFolder folder(log.log.get(), places);
  EXPECT_EQ(folder.Path("sys", true), Root() + "/bin/~Tavrion/");
  EXPECT_EQ(tavtest::ReadFile(victim.File("precious.txt")), "data");
  EXPECT_EQ(log.Report(), With({"GetTmpDirPath  --  Retrieving temporary folder",
                                "(X)   --  Temporary folder is not ours: " + Root() + "/sys/~Tavrion-alice"},
                               Tail(Root() + "/bin/~Tavrion/")));
}

TEST_F(TempFolder, LastResortTakenByOthersGivesAFreshFolder) {
  tavtest::TempDir victim;
  fs::create_directory_symlink(victim.Path(), Root() + "/last/~Tavrion-alice");
  st_TempFolderPlaces p = places;
  p.System = Root() + "/nowhere";
  p.ExeFolder = "relative";
  cls_TempFolder folder(nullptr, p);
  const std::string path = folder.Path("sys", true);
  ASSERT_EQ(path.rfind(Root() + "/last/~Tavrion-alice-", 0), 0u) << path;
  EXPECT_EQ(path.size(), (Root() + "/last/~Tavrion-alice-XXXXXX/").size());
  EXPECT_EQ(tavtest::ModeOf(path.substr(0, path.size() - 1)), 0700);
  EXPECT_TRUE(tavtest::FilesIn(victim.Path()).empty());
}

// Permission cases run as an ordinary user: root may make folders anywhere and owns
// every folder it finds.
TEST_F(TempFolder, AnotherUsersSubfolderIsLeftAlone) {
  const std::string sub = Root() + "/sys/~Tavrion-nobody";
  fs::create_directories(sub);
  const std::string precious = sub + "/precious.txt";
  FILE* f = std::fopen(precious.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ::chmod(sub.c_str(), 0777);
  ::chmod(precious.c_str(), 0666);
  // The folder belongs to root, the child runs as the unprivileged user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  tavtest::GiveToUnprivilegedUser(Root() + "/bin");
  tavtest::GiveToUnprivilegedUser(Root() + "/last");
  ::chmod(Root().c_str(), 0755);
  const std::string result = tavtest::AsUnprivilegedUser([&] {
    ReadableLog childLog;
    st_TempFolderPlaces p = places;
    p.UserName = "nobody";
    cls_TempFolder folder(childLog.log.get(), p);
    std::string got = folder.Path("sys", true);
    for (const std::string& line : childLog.Report()) got += "\n" + line;
    return got;
  });
  EXPECT_EQ(result, Root() + "/bin/~Tavrion/\nGetTmpDirPath  --  Retrieving temporary folder\n"
                             "(X)   --  Temporary folder is not ours: " +
                        sub + "\nI'll assume that temporary folder is " + Root() +
                        "/bin/~Tavrion/\nYou should have write rights there!");
  EXPECT_TRUE(fs::exists(precious));
}

// Under a shared folder that is not sticky, another user may rename our folder away and
// put a link to a folder of theirs in its place between two uses.
TEST_F(TempFolder, FolderSwappedForAnotherUsersLinkIsNeitherEmptiedNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  const std::string open = Root() + "/open";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  ::chmod(Root().c_str(), 0755);
  st_TempFolderPlaces p = places;
  p.System = open;
  cls_TempFolder folder(log.log.get(), p);
  const std::string path = folder.Path("sys", false);
  ASSERT_EQ(path, open + "/~Tavrion-alice/");
  const std::string bare = path.substr(0, path.size() - 1);
  const std::string theirs = open + "/theirs";
  const std::string swapped = tavtest::AsUnprivilegedUser([&] {
    std::error_code error;
    fs::rename(bare, open + "/moved", error);
    if (error) return "rename: " + error.message();
    fs::create_directory(theirs, error);
    std::FILE* f = std::fopen((theirs + "/precious.txt").c_str(), "w");
    if (f == nullptr) return std::string("cannot write precious.txt");
    std::fclose(f);
    fs::create_directory_symlink(theirs, bare, error);
    return error ? "link: " + error.message() : std::string();
  });
  ASSERT_EQ(swapped, "");
  log.store.Clear();

  folder.DeleteFiles("sys");
  const std::string again = folder.Path("sys", false);
  EXPECT_EQ(EnsureHelpFile(again + "Tavrion.chm", nullptr), again + "Tavrion.chm");
  EXPECT_EQ(again, Root() + "/bin/~Tavrion/");
  EXPECT_EQ(tavtest::FilesIn(theirs), Lines{"precious.txt"});
  EXPECT_EQ(log.Report(), With({"GetTmpDirPath  --  Retrieving temporary folder",
                                "(X)   --  Temporary folder is not ours: " + bare},
                               Tail(again)));
}

TEST_F(TempFolder, FolderWeMayNotWriteIntoIsLoggedAndPassedOver) {
  // The option's folder exists but is root's and closed: the subfolder cannot be made.
  const std::string closed = Root() + "/closed";
  fs::create_directories(closed);
  ::chmod(closed.c_str(), 0755);
  tavtest::GiveToUnprivilegedUser(Root() + "/sys");
  ::chmod((Root() + "/sys").c_str(), 01777);
  ::chmod(Root().c_str(), 0755);
  const std::string result = tavtest::AsUnprivilegedUser([&] {
    if (::geteuid() != 0 && ::access(closed.c_str(), W_OK) == 0) return std::string("closed folder is writable");
    ReadableLog childLog;
    cls_TempFolder folder(childLog.log.get(), places);
    std::string got = folder.Path(closed, false);
    for (const std::string& line : childLog.Report()) got += "\n" + line;
    return got;
  });
  if (::geteuid() != 0 && result == "closed folder is writable") GTEST_SKIP() << "the folder is ours";
  EXPECT_EQ(result, Root() + "/sys/~Tavrion-alice/\nGetTmpDirPath  --  Retrieving temporary folder\n"
                             "(X)   --  Cannot create path: " +
                        closed + "/~Tavrion-alice/\nI'll assume that temporary folder is " + Root() +
                        "/sys/~Tavrion-alice/\nYou should have write rights there!");
}

// A parent that another user owns and others can write is the owner's to exchange
// whatever is made in it: it is refused, for the user's own folder when there is one,
// else the next candidate. The victim and the owner are two ordinary users of one group.
TEST_F(TempFolder, ParentOfAnotherUserThatOthersCanWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs two users: run as root";
  ::chmod(Root().c_str(), 0755);
  const std::string theirs = Root() + "/theirs", own = Root() + "/own";
  tavtest::GiveToUnprivilegedUser(Root() + "/bin");
  struct Case {
    const char* Name;
    mode_t Mode;
    std::string Own;
    std::string Path;
    Lines Errors;
  };
  const std::string refused = "(X)   --  Refused as the temporary folder's parent: " + theirs + "/ belongs to user " +
                              std::to_string(tavtest::kOtherUserId) + " and other users can write it";
  const Case cases[] = {
      {"open to all: the user's own folder", 0777, own, own + "/~Tavrion/", {refused}},
      {"open to the group", 0775, own, own + "/~Tavrion/", {refused}},
      {"sticky", 01777, own, own + "/~Tavrion/", {refused}},
      {"no folder of the user's own: the next candidate", 0777, "", Root() + "/bin/~Tavrion/", {refused}},
      // Its owner alone may write it: not refused, the subfolder cannot be made there.
      {"closed to others: passed over", 0755, own, Root() + "/bin/~Tavrion/",
       {"(X)   --  Cannot create path: " + theirs + "/~Tavrion-alice/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(theirs);
    fs::remove_all(own);
    fs::remove_all(Root() + "/bin/~Tavrion");
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), tavtest::kOtherUserId, tavtest::kOtherUserId), 0);
    fs::create_directory(own);
    tavtest::GiveToUnprivilegedUser(own);
    ::chmod(own.c_str(), 0700);
    ::chmod(theirs.c_str(), c.Mode);
    const std::string result = tavtest::AsUser(
        tavtest::kUnprivilegedId,
        [&] {
          ReadableLog childLog;
          st_TempFolderPlaces p = places;
          p.System = theirs;
          p.Own = c.Own;
          cls_TempFolder folder(childLog.log.get(), p);
          std::string got = folder.Path("sys", false);
          for (const std::string& line : childLog.Report()) got += "\n" + line;
          return got;
        },
        tavtest::kOtherUserId);
    std::string expected = c.Path;
    for (const std::string& line : With(With({"GetTmpDirPath  --  Retrieving temporary folder"}, c.Errors), Tail(c.Path)))
      expected += "\n" + line;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(tavtest::FilesIn(theirs), Lines{}) << "nothing is made in the refused parent";
  }
}

// Another user exchanges the victim's temporary folder, again and again, with a folder of
// his holding a link "Tavrion.chm" to the victim's file, in a parent that both may write
// (root's, open to all, not sticky: not refused). The help file is written through the
// folder's descriptor, so the victim's file never gets it. Both are ordinary users.
TEST_F(TempFolder, ExchangedFolderNeverRedirectsTheHelpFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs two users: run as root";
  ::chmod(Root().c_str(), 0755);
  const std::string open = Root() + "/open", home = Root() + "/home";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  fs::create_directories(home);
  const std::string precious = home + "/precious.txt";
  {
    std::FILE* f = std::fopen(precious.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("precious", f);
    std::fclose(f);
  }
  tavtest::GiveToUnprivilegedUser(home);
  tavtest::GiveToUnprivilegedUser(Root() + "/bin");
  ::chmod(home.c_str(), 0700);
  ::chmod(precious.c_str(), 0600);
  const std::string sub = open + "/~Tavrion-alice", his = open + "/his";

  // The other user exchanges the two folders until the stop pipe closes. A forked child
  // that makes only system calls: it runs beside the victim's child.
  int ready[2], stopper[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stopper), 0);
  const pid_t attacker = ::fork();
  ASSERT_GE(attacker, 0);
  if (attacker == 0) {
    ::close(ready[0]);
    ::close(stopper[1]);
    const uid_t other = tavtest::kOtherUserId;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0)
      ::_exit(2);
    ::mkdir(his.c_str(), 0755);
    const std::string link = his + "/Tavrion.chm";
    ::fcntl(stopper[0], F_SETFL, O_NONBLOCK);
    long exchanges = 0;
    char byte;
    while (::read(stopper[0], &byte, 1) < 0 && errno == EAGAIN) {
      // The victim may have replaced the link: it comes back each time.
      ::symlink(precious.c_str(), link.c_str());
      if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, his.c_str(), RENAME_EXCHANGE) != 0) continue;
      ::sched_yield();
      ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, his.c_str(), RENAME_EXCHANGE);
      if (++exchanges == 100) (void)!::write(ready[1], "r", 1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(stopper[0]);
  struct Stop {
    int Pipe;
    pid_t Child;
    ~Stop() {
      ::close(Pipe);
      ::waitpid(Child, nullptr, 0);
    }
  } stop{stopper[1], attacker};
  // The victim's folder, made once so that there is something to exchange.
  ASSERT_EQ(tavtest::AsUser(tavtest::kUnprivilegedId, [&] {
              st_TempFolderPlaces p = places;
              p.System = open;
              cls_TempFolder folder(nullptr, p);
              return folder.Path("sys", false);
            }),
            sub + "/");
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user could not exchange the folders";
  const std::string result = tavtest::AsUser(tavtest::kUnprivilegedId, [&] {
    int underOpen = 0, written = 0;
    for (int run = 0; run < 400; ++run) {
      // A run of the program: the folder chosen, emptied, and the help file written.
      st_TempFolderPlaces p = places;
      p.System = open;
      cls_TempFolder folder(nullptr, p);
      const int fd = folder.Descriptor("sys", true);
      if (folder.Kept().rfind(open, 0) == 0) ++underOpen;
      if (!EnsureHelpFileAt(fd, folder.Kept() + "Tavrion.chm", nullptr).empty()) ++written;
    }
    // Every help file went into a folder of the victim's own, none to the victim's file.
    const std::string now = tavtest::ReadFile(precious);
    return (now == "precious" ? now : "replaced by " + std::to_string(now.size()) + " bytes") +
           (written > 0 && underOpen > 0 ? "" : " (the race was not run)");
  });
  ::close(ready[0]);
  EXPECT_EQ(result, "precious");
}

TEST(TempFolderNames, SubfolderCarriesTheUserUnderASharedFolder) {
  st_TempFolderPlaces p;
  p.UserName = "bob";
  EXPECT_EQ(MakeTmpSubfolderPath("/tmp", p, true), "/tmp/~Tavrion-bob/");
  EXPECT_EQ(MakeTmpSubfolderPath("/opt/tav/", p, false), "/opt/tav/~Tavrion/");
  tavtest::TempDir dir;
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_FALSE(IsSharedFolder(dir.Path()));
  ::chmod(dir.Path().c_str(), 0775);
  EXPECT_TRUE(IsSharedFolder(dir.Path()));
  ::chmod(dir.Path().c_str(), 01777);
  EXPECT_TRUE(IsSharedFolder(dir.Path()));
}

}  // namespace
