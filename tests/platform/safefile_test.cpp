#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <initializer_list>
#include <string>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "tests/platform/safefile_check.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// What a write did, as a text the parent process can compare: "ok" or the error message.
std::string Outcome(const std::string& path, const std::string& bytes) {
  try {
    WriteFileSafely(path, bytes);
    return "ok";
  } catch (const EInOutError& e) {
    return e.Message;
  }
}

std::string CannotCreate(const std::string& path) { return "Cannot create file \"" + path + "\""; }

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The file's extended attribute, "(none)" when it has none.
std::string AttributeOf(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

// An ACL in the kernel's attribute form (as the access and default ACL attributes hold it).
struct AclEntry {
  std::uint16_t tag, permissions;
  std::uint32_t id;
};
constexpr std::uint32_t kAclAnyone = 0xFFFFFFFF;
std::string AclAttribute(std::initializer_list<AclEntry> entries) {
  const std::uint32_t version = 2;
  std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
  for (const AclEntry& e : entries) {
    acl.append(reinterpret_cast<const char*>(&e.tag), 2);
    acl.append(reinterpret_cast<const char*>(&e.permissions), 2);
    acl.append(reinterpret_cast<const char*>(&e.id), 4);
  }
  return acl;
}

// An access ACL: the owner may read and write, the unprivileged user may read, the owning
// group and others nothing (mode 0640 with the mask).
std::string ReadableByTheUnprivilegedUser() {
  return AclAttribute({
      {0x01, 6, kAclAnyone},                // the owner
      {0x02, 4, tavtest::kUnprivilegedId},  // a named user
      {0x04, 0, kAclAnyone},                // the owning group
      {0x10, 4, kAclAnyone},                // the mask
      {0x20, 0, kAclAnyone},                // others
  });
}

class SafeFile : public testing::Test {
protected:
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
};

TEST_F(SafeFile, ANewFileGetsTheCreationPermissionsOfTheUmask) {
  const std::string path = dir.File("new.txt");
  const std::string outcome = tavtest::InChildProcess([&] {
    ::umask(027);
    return Outcome(path, "one\ntwo\n");
  });
  EXPECT_EQ(outcome, "ok");
  EXPECT_EQ(tavtest::ReadFile(path), "one\ntwo\n");
  EXPECT_EQ(tavtest::ModeOf(path), 0640);
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"new.txt"});
}

TEST_F(SafeFile, ReplacingKeepsPermissionsAndOwner) {
  struct Case {
    const char* name;
    int mode;
  };
  const Case cases[] = {{"private", 0600}, {"group", 0640}, {"executable", 0755}, {"odd", 0602}, {"set-gid", 02750}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, std::string(5000, 'x'));
    tavtest::GiveToUnprivilegedUser(path);
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    WriteFileSafely(path, "new");
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(tavtest::ReadFile(path), "new");
    EXPECT_EQ(after.st_mode & 07777, static_cast<unsigned>(c.mode));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  }
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (Names{"executable", "group", "odd", "private", "set-gid"}));
}

// Root may write into any file, so these run as an ordinary user.
TEST_F(SafeFile, AWriteProtectedFileIsRefusedAndStays) {
  const int modes[] = {0444, 0400, 0555};
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    const std::string path = dir.Write("protected.txt", "old");
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    tavtest::GiveToUnprivilegedUser(dir.Path());
    EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return Outcome(path, "new"); }), CannotCreate(path));
    EXPECT_EQ(tavtest::ReadFile(path), "old");
    EXPECT_EQ(tavtest::ModeOf(path), mode);
    EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"protected.txt"});
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  }
}

TEST_F(SafeFile, AFolderThatTakesNoNewFileIsWrittenInPlace) {
  const std::string folder = dir.File("closed");
  fs::create_directory(folder);
  const std::string path = dir.Write("closed/data.txt", std::string(5000, 'x'));
  const ino_t inode = InodeOf(path);
  tavtest::GiveToUnprivilegedUser(dir.Path());
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::string outcome = tavtest::AsUnprivilegedUser([&] {
    return Outcome(path, "new") + "; new file: " + Outcome(folder + "/other.txt", "n");
  });
  EXPECT_EQ(outcome, "ok; new file: " + CannotCreate(folder + "/other.txt"));
  EXPECT_EQ(tavtest::ReadFile(path), "new");
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(tavtest::FilesIn(folder), Names{"data.txt"});
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

// In a sticky folder (like /tmp) only a file's owner may replace it; another user who may
// write the file writes it in place. Run as root, the file is root's and the writer is not.
TEST_F(SafeFile, AStickyFolderAndAnotherUsersFileIsWrittenInPlace) {
  const std::string path = dir.Write("shared.txt", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 01777), 0);
  const std::string outcome = tavtest::AsUnprivilegedUser([&] { return Outcome(path, "new"); });
  EXPECT_EQ(outcome, "ok");
  EXPECT_EQ(tavtest::ReadFile(path), "new");
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"shared.txt"});
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
}

TEST_F(SafeFile, AFifoIsWrittenInPlace) {
  const std::string path = dir.File("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A reader that is there already: the write's open does not wait, and the bytes fit the
  // pipe's buffer.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WriteFileSafely(path, "through the pipe");
  char buffer[64] = {};
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"pipe"});
}

// Without a reader the write's open would wait for one, and the program with it.
TEST_F(SafeFile, AFifoWithoutAReaderIsRefusedAtOnce) {
  const std::string path = dir.File("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string outcome = tavtest::InChildProcess([&] {
    ::alarm(10);  // a blocked write ends the child: the test fails instead of hanging
    return Outcome(path, "nobody reads this");
  });
  EXPECT_EQ(outcome, "Cannot create file \"" + path + "\": no process reads from the pipe");
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"pipe"});
}

// The new file takes the old one's ACL and other extended attributes: whoever could read
// the file through its ACL still can.
TEST_F(SafeFile, ReplacingKeepsTheAclAndExtendedAttributes) {
  const std::string path = dir.Write("shared.txt", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string acl = ReadableByTheUnprivilegedUser();
  if (::lsetxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::lsetxattr(path.c_str(), "user.origin", "servo log", 9, 0) != 0) {
    GTEST_SKIP() << "the file system keeps no ACL or extended attribute here: " << std::strerror(errno);
  }
  const ino_t before = InodeOf(path);
  WriteFileSafely(path, "new");
  EXPECT_NE(InodeOf(path), before);  // a new file, renamed over the old one
  EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(AttributeOf(path, "user.origin"), "servo log");
  EXPECT_EQ(tavtest::ModeOf(path), 0640);
  if (::geteuid() == 0) {
    EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return tavtest::ReadFile(path); }), "new");
  }
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"shared.txt"});
}

// An attribute this user may not give a new file (only an administrator may set one of
// the "security" names): the file is written in place and keeps it.
TEST_F(SafeFile, AnAttributeThatCannotBeCopiedIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can set the attribute that the unprivileged user cannot copy";
  const std::string path = dir.Write("labelled.txt", std::string(5000, 'x'));
  if (::lsetxattr(path.c_str(), "security.tavrion", "label", 5, 0) != 0) {
    GTEST_SKIP() << "the file system keeps no security attribute here: " << std::strerror(errno);
  }
  tavtest::GiveToUnprivilegedUser(dir.Path());
  const ino_t before = InodeOf(path);
  EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return Outcome(path, "new"); }), "ok");
  EXPECT_EQ(tavtest::ReadFile(path), "new");
  EXPECT_EQ(InodeOf(path), before);
  EXPECT_EQ(AttributeOf(path, "security.tavrion"), "label");
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"labelled.txt"});
}

TEST_F(SafeFile, ALinkedFileIsWrittenAndTheLinkStays) {
  fs::create_directory(dir.File("real"));
  const std::string target = dir.Write("real/target.txt", "old");
  struct Case {
    const char* name;
    std::string link;
    std::string to;
  };
  const Case cases[] = {
      {"absolute", dir.File("absolute"), target},
      {"relative", dir.File("relative"), "real/target.txt"},
      {"link to a link", dir.File("chain"), "relative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(c.to, c.link);
    WriteFileSafely(c.link, c.name);
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(fs::read_symlink(c.link).string(), c.to);
    EXPECT_EQ(tavtest::ReadFile(target), c.name);
  }
  EXPECT_EQ(tavtest::FilesIn(dir.File("real")), Names{"target.txt"});
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (Names{"absolute", "chain", "real", "relative"}));
}

// Another user who can write a folder plants a link there to one of the victim's files:
// the victim's write must not replace that file. A link there is followed only when it is
// the victim's own or the folder owner's; in a folder only its owner can write, any link
// is. The victim writes through the name in the folder, or through a link of its own
// that leads to that name. Run as root: the victim and the other user are two
// unprivileged users who share a group.
TEST_F(SafeFile, AnotherUsersLinkInAFolderOthersCanWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  constexpr unsigned kShared = 65532;  // the group of a group-writable folder
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  struct Case {
    const char* name;
    unsigned folderOwner;
    int folderMode;
    unsigned linkOwner;
    bool throughOwnLink;
    bool followed;
  };
  const Case cases[] = {
      {"own folder, own link", victim, 0755, victim, false, true},
      {"own folder, root's link", victim, 0755, 0, false, true},
      {"another user's folder, its owner's link", other, 0755, other, false, true},
      {"shared folder, own link", 0, 01777, victim, false, true},
      {"shared folder, its owner's link", 0, 01777, 0, false, true},
      {"world-writable folder, another user's link", 0, 0777, other, false, false},
      {"sticky folder, another user's link", 0, 01777, other, false, false},
      {"group-writable folder, another user's link", 0, 0770, other, false, false},
      {"own link to another user's link", 0, 01777, other, true, false},
  };
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), shared = dir.File("shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(home);
    fs::create_directory(shared);
    const std::string precious = dir.Write("victim/precious", "precious");
    ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
    ASSERT_EQ(::chown(precious.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    const std::string link = shared + "/Snapshot.gif";
    fs::create_symlink(precious, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, kShared), 0);
    ASSERT_EQ(::chmod(shared.c_str(), static_cast<mode_t>(c.folderMode)), 0);
    const std::string own = home + "/mine.gif";
    if (c.throughOwnLink) {
      fs::create_symlink(link, own);
      ASSERT_EQ(::lchown(own.c_str(), victim, victim), 0);
    }
    const std::string written = c.throughOwnLink ? own : link;
    const std::string outcome = tavtest::AsUser(victim, [&] { return Outcome(written, "new"); }, kShared);
    EXPECT_EQ(outcome, c.followed ? "ok"
                                  : CannotCreate(written) + ": \"" + link +
                                        "\" is another user's link in a folder that other users can write");
    EXPECT_EQ(tavtest::ReadFile(precious), c.followed ? "new" : "precious");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(tavtest::FilesIn(shared), Names{"Snapshot.gif"});
    EXPECT_EQ(tavtest::FilesIn(home), c.throughOwnLink ? (Names{"mine.gif", "precious"}) : Names{"precious"});
    fs::remove_all(home);
    fs::remove_all(shared);
  }
}

// The group of the shared folders in the tests of two users.
constexpr unsigned kSharedGroup = 65532;

// The link error for `link` on the way of `path`.
std::string ForeignLink(const std::string& path, const std::string& link) {
  return CannotCreate(path) + ": \"" + link + "\" is another user's link in a folder that other users can write";
}

// Makes `path` a link to `to` of user `owner`.
void LinkOf(const std::string& to, const std::string& path, unsigned owner) {
  fs::create_symlink(to, path);
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
}

// Makes the folder with an owner, the shared group and a mode.
void FolderOf(const std::string& path, unsigned owner, int mode) {
  fs::create_directory(path);
  ASSERT_EQ(::chown(path.c_str(), owner, kSharedGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
}

// A link in the folder part of the path is held to the rule of the link at its end:
// another user's link "plots -> ~victim/work" in a shared folder would make an export to
// "shared/plots/out.csv" replace the victim's "work/out.csv", also when the victim's own
// link leads there. The victim's own links, and the folder owner's, are followed.
TEST_F(SafeFile, LinksInTheFolderPartAreCheckedAsTheLinkAtTheEnd) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  struct Case {
    const char* name;
    int sharedMode;
    unsigned linkOwner;   // of "shared/plots -> victim/work"
    const char* written;  // relative to the test's folder
    bool followed;
  };
  const Case cases[] = {
      {"sticky folder, another user's link as a folder", 01777, other, "shared/plots/out.csv", false},
      {"group-writable folder, another user's link as a folder", 02775, other, "shared/plots/out.csv", false},
      {"world-writable folder, another user's link deeper in the path", 0777, other, "shared/plots/sub/../out.csv",
       false},
      {"own link into the shared folder, on through another user's link", 01777, other, "victim/to-plots", false},
      {"own link in the shared folder", 01777, victim, "shared/plots/out.csv", true},
      {"the shared folder owner's link", 02775, 0, "shared/plots/out.csv", true},
      {"own link into the shared folder, on through an own link", 01777, victim, "victim/to-plots", true},
      {"own links in own folders", 01777, other, "victim/latest/out.csv", true},
  };
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), shared = dir.File("shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(home + "/work/sub");
    const std::string mine = dir.Write("victim/work/out.csv", "mine");
    LinkOf("work", home + "/latest", victim);
    LinkOf(shared + "/plots/out.csv", home + "/to-plots", victim);
    tavtest::GiveToUnprivilegedUser(home);
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    FolderOf(shared, 0, c.sharedMode);
    LinkOf(home + "/work", shared + "/plots", c.linkOwner);
    const std::string written = dir.File(c.written);
    const std::string outcome = tavtest::AsUser(victim, [&] { return Outcome(written, "new"); }, kSharedGroup);
    EXPECT_EQ(outcome, c.followed ? "ok" : ForeignLink(written, shared + "/plots"));
    EXPECT_EQ(tavtest::ReadFile(mine), c.followed ? "new" : "mine");
    EXPECT_EQ(tavtest::FilesIn(home + "/work"), (Names{"out.csv", "sub"}));
    EXPECT_EQ(tavtest::FilesIn(shared), Names{"plots"});
    fs::remove_all(home);
    fs::remove_all(shared);
  }
}

// Another user, in a forked child, exchanges the names `a` and `b` (an atomic exchange)
// again and again from the moment Start() returns until Stop(), which puts them back as
// they were and tells how often they were exchanged.
class cls_Exchanger {
public:
  cls_Exchanger(unsigned user, std::string a, std::string b) : user_(user), a_(std::move(a)), b_(std::move(b)) {}
  ~cls_Exchanger() {
    if (child_ > 0) Stop();
  }
  // False when the child could not exchange the names a hundred times.
  bool Start() {
    int ready[2], stop[2], report[2];
    if (::pipe(ready) != 0 || ::pipe(stop) != 0 || ::pipe(report) != 0) return false;
    child_ = ::fork();
    if (child_ < 0) return false;
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(stop[1]);
      ::close(report[0]);
      const gid_t groups[] = {kSharedGroup};
      if (::setgroups(1, groups) != 0 || ::setresgid(user_, user_, user_) != 0 || ::setresuid(user_, user_, user_) != 0)
        ::_exit(2);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      long swaps = 0;
      char byte;
      while (::read(stop[0], &byte, 1) < 0 && errno == EAGAIN) {
        if (::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) != 0) ::_exit(3);
        if (++swaps == 100) (void)!::write(ready[1], "r", 1);
      }
      if (swaps % 2 != 0) (void)::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE);
      const std::string text = std::to_string(swaps);
      (void)!::write(report[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    ::close(report[1]);
    stop_ = stop[1];
    report_ = report[0];
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started;
  }
  // The number of exchanges; `Status` the child's exit status.
  long Stop() {
    ::close(stop_);
    std::string swaps;
    char buffer[32];
    for (ssize_t n; (n = ::read(report_, buffer, sizeof buffer)) > 0;) swaps.append(buffer, static_cast<std::size_t>(n));
    ::close(report_);
    ::waitpid(child_, &Status, 0);
    child_ = -1;
    return std::atol(swaps.c_str());
  }
  int Status = -1;

private:
  unsigned user_;
  std::string a_, b_;
  pid_t child_ = -1;
  int stop_ = -1, report_ = -1;
};

// `exports` exports of the victim to `path`, each writing or refused with `refused`:
// "ok; " when any was written, "refused; " when any was refused, then every other outcome.
std::string ExportsAsVictim(unsigned victim, const std::string& path, const std::string& refused, int exports) {
  return tavtest::AsUser(
      victim,
      [&] {
        int written = 0, refusals = 0;
        std::string others;
        for (int i = 0; i < exports; ++i) {
          const std::string what = Outcome(path, "export " + std::to_string(i));
          if (what == "ok") ++written;
          else if (what == refused) ++refusals;
          else others += what + "; ";
        }
        return std::string(written > 0 ? "ok; " : "") + (refusals > 0 ? "refused; " : "") + others;
      },
      kSharedGroup);
}

// Another member of a group-writable folder swaps the victim's own link with one of
// theirs, again and again (an atomic exchange of the two names), while the victim exports
// through the link: each export writes the file the victim's link leads to or refuses the
// other's link, and the victim's file that the other's link names never changes. (Where
// the link's owner and its text were read by name one after the other, about one export
// in five replaced that file.)
TEST_F(SafeFile, ALinkSwappedWhileItIsLookedAtNeverTakesTheWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), shared = dir.File("shared");
  fs::create_directory(home);
  // The other's link text is as long as the victim's: the texts differ in their bytes only.
  const std::string precious = dir.Write("victim/prec.txt", "precious");
  tavtest::GiveToUnprivilegedUser(home);
  ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
  FolderOf(shared, 0, 02775);
  fs::create_directory(shared + "/results");
  const std::string run = dir.Write("shared/results/run-01.csv", "old");
  tavtest::GiveToUnprivilegedUser(shared + "/results");
  const std::string plot = shared + "/plot.csv", evil = shared + "/evil";
  LinkOf("results/run-01.csv", plot, victim);
  LinkOf("../victim/prec.txt", evil, other);

  cls_Exchanger exchanger(other, plot, evil);
  ASSERT_TRUE(exchanger.Start()) << "the other user could not swap the links";

  constexpr int kExports = 400;
  const std::string refused = ForeignLink(plot, plot);
  const std::string outcome = ExportsAsVictim(victim, plot, refused, kExports);
  const long swaps = exchanger.Stop();

  EXPECT_EQ(exchanger.Status, 0);
  EXPECT_GE(swaps, 300L) << "too few swaps to meet the exports";
  // Both happened: exports through the victim's link and refusals of the other's.
  EXPECT_EQ(outcome, "ok; refused; ");
  EXPECT_EQ(tavtest::ReadFile(precious), "precious");
  EXPECT_EQ(tavtest::ReadFile(run).rfind("export ", 0), 0u);
  EXPECT_EQ(fs::read_symlink(plot).string(), "results/run-01.csv");
  EXPECT_EQ(tavtest::FilesIn(shared), (Names{"evil", "plot.csv", "results"}));
  EXPECT_EQ(tavtest::FilesIn(shared + "/results"), Names{"run-01.csv"});
}

// The folder error for `folder` on the way of `path`.
std::string ForeignFolder(const std::string& path, const std::string& folder) {
  return CannotCreate(path) + ": \"" + folder + "\" is another user's folder in a folder that other users can write";
}

// In a folder that other users can write, another member renames the victim's "plots"
// away and puts a folder of his own in its place, holding his link "out.csv ->
// ~victim/precious.txt" (in his own folder his link is trusted), or makes "work" before
// the victim does: a folder on the way that is neither the victim's nor the shared
// folder owner's is refused, naming the first one, and the victim's file stays.
TEST_F(SafeFile, AnotherUsersFolderOnTheWayIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  struct Case {
    const char* name;
    int sharedMode;
    const char* written;  // relative to the test's folder
    const char* refused;  // the folder named, relative to the test's folder
  };
  const Case cases[] = {
      {"group-writable folder, his folder with his link", 02775, "shared/plots/out.csv", "shared/plots"},
      {"sticky folder, his folder where a new file goes", 01777, "shared/plots/new.csv", "shared/plots"},
      {"world-writable folder, his folder deeper in the path", 0777, "shared/plots/sub/../out.csv", "shared/plots"},
      {"the victim's own link into the shared folder", 02775, "victim/to-plots/out.csv", "shared/plots"},
      {"the victim's own link to his folder's file", 01777, "victim/latest.csv", "shared/plots"},
  };
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), shared = dir.File("shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(home);
    const std::string precious = dir.Write("victim/precious.txt", "precious");
    LinkOf(shared + "/plots", home + "/to-plots", victim);
    LinkOf(shared + "/plots/out.csv", home + "/latest.csv", victim);
    tavtest::GiveToUnprivilegedUser(home);
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    FolderOf(shared, 0, c.sharedMode);
    FolderOf(shared + "/plots", other, 0777);
    fs::create_directory(shared + "/plots/sub");
    LinkOf(precious, shared + "/plots/out.csv", other);
    const std::string written = dir.File(c.written);
    const std::string outcome = tavtest::AsUser(victim, [&] { return Outcome(written, "the export"); }, kSharedGroup);
    EXPECT_EQ(outcome, ForeignFolder(written, dir.File(c.refused)));
    EXPECT_EQ(tavtest::ReadFile(precious), "precious");
    EXPECT_EQ(tavtest::FilesIn(shared + "/plots"), (Names{"out.csv", "sub"}));
    fs::remove_all(home);
    fs::remove_all(shared);
  }
}

// What stays as it was: the victim's own folders and links, and the shared folder owner's
// folders, in folders that others can write, export through; so does any folder in a
// folder that only its owner can write.
TEST_F(SafeFile, OwnFoldersAndLinksStillExportThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  struct Case {
    const char* name;
    int sharedMode;
    unsigned plotsOwner;  // of the folder "shared/plots"
    const char* written;  // relative to the test's folder
    const char* changed;  // the file that holds the export then
  };
  const Case cases[] = {
      {"own folder in a group-writable folder", 02775, victim, "shared/plots/out.csv", "shared/plots/out.csv"},
      {"own folder in a sticky folder, a new file", 01777, victim, "shared/plots/new.csv", "shared/plots/new.csv"},
      {"own folders nested", 0777, victim, "shared/plots/sub/out.csv", "shared/plots/sub/out.csv"},
      {"the shared folder owner's folder", 02775, 0, "shared/plots/out.csv", "shared/plots/out.csv"},
      {"another user's folder in a folder only its owner writes", 0755, other, "shared/plots/out.csv",
       "shared/plots/out.csv"},
      {"own link to an own folder in the shared folder", 01777, victim, "victim/to-plots/out.csv",
       "shared/plots/out.csv"},
      {"own link in an own folder to the own file", 02775, victim, "shared/plots/mine.csv", "victim/mine.csv"},
  };
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), shared = dir.File("shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(home);
    dir.Write("victim/mine.csv", "old");
    LinkOf(shared + "/plots", home + "/to-plots", victim);
    tavtest::GiveToUnprivilegedUser(home);
    FolderOf(shared, 0, c.sharedMode);
    FolderOf(shared + "/plots", c.plotsOwner, 0777);
    FolderOf(shared + "/plots/sub", c.plotsOwner, 0777);
    dir.Write("shared/plots/out.csv", "old");
    dir.Write("shared/plots/sub/out.csv", "old");
    LinkOf(home + "/mine.csv", shared + "/plots/mine.csv", c.plotsOwner);
    for (const char* file : {"shared/plots/out.csv", "shared/plots/sub/out.csv"}) {
      ASSERT_EQ(::chown(dir.File(file).c_str(), c.plotsOwner, c.plotsOwner), 0);
      ASSERT_EQ(::chmod(dir.File(file).c_str(), 0666), 0);
    }
    const std::string written = dir.File(c.written);
    const std::string outcome = tavtest::AsUser(victim, [&] { return Outcome(written, "the export"); }, kSharedGroup);
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(tavtest::ReadFile(dir.File(c.changed)), "the export");
    EXPECT_TRUE(fs::is_symlink(home + "/to-plots"));
    EXPECT_TRUE(fs::is_symlink(shared + "/plots/mine.csv"));
    fs::remove_all(home);
    fs::remove_all(shared);
  }
}

// The other member exchanges the victim's folder "plots" with his own folder "evil"
// (holding his link "out.csv" to the victim's precious file), again and again, while the
// victim exports into "plots": each export writes the victim's own file or refuses his
// folder, and the precious file never changes. (Without the folder check the exports that
// met his folder replaced the precious file.)
TEST_F(SafeFile, AFolderSwappedWhileItIsWalkedNeverTakesTheWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string home = dir.File("victim"), team = dir.File("team");
  fs::create_directory(home);
  const std::string precious = dir.Write("victim/precious.txt", "precious");
  tavtest::GiveToUnprivilegedUser(home);
  ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
  FolderOf(team, 0, 02775);
  FolderOf(team + "/plots", victim, 0755);
  const std::string mine = dir.Write("team/plots/out.csv", "old");
  tavtest::GiveToUnprivilegedUser(mine);
  FolderOf(team + "/evil", other, 0755);
  LinkOf(precious, team + "/evil/out.csv", other);
  const std::string plots = team + "/plots", evil = team + "/evil";

  cls_Exchanger exchanger(other, plots, evil);
  ASSERT_TRUE(exchanger.Start()) << "the other user could not swap the folders";

  constexpr int kExports = 400;
  const std::string path = plots + "/out.csv";
  const std::string refused = ForeignFolder(path, plots);
  const std::string outcome = ExportsAsVictim(victim, path, refused, kExports);
  const long swaps = exchanger.Stop();

  EXPECT_EQ(exchanger.Status, 0);
  EXPECT_GE(swaps, 300L) << "too few swaps to meet the exports";
  EXPECT_EQ(outcome, "ok; refused; ");
  EXPECT_EQ(tavtest::ReadFile(precious), "precious");
  EXPECT_EQ(tavtest::ReadFile(mine).rfind("export ", 0), 0u);
  EXPECT_EQ(tavtest::FilesIn(team), (Names{"evil", "plots"}));
  EXPECT_EQ(tavtest::FilesIn(plots), Names{"out.csv"});
  EXPECT_TRUE(fs::is_symlink(evil + "/out.csv"));
}

// In a folder that other users can write, another user's pipe, device or file at the
// export's name would give them the bytes (a pipe with a reader, a file of mode 666 in a
// sticky folder written in place): refused as their link is. The victim's own pipe, and
// what the folder's owner put there, are written; so is another user's file in a folder
// that only they can write.
TEST_F(SafeFile, AnotherUsersPipeDeviceOrFileInAFolderOthersCanWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  enum class Kind { Pipe, File, Device };
  struct Case {
    const char* name;
    unsigned folderOwner;
    int folderMode;
    Kind kind;
    unsigned owner;
    bool written;
  };
  const Case cases[] = {
      {"sticky folder, another user's pipe", 0, 01777, Kind::Pipe, other, false},
      {"group-writable folder, another user's pipe", 0, 02775, Kind::Pipe, other, false},
      {"sticky folder, another user's file", 0, 01777, Kind::File, other, false},
      {"group-writable folder, another user's file", 0, 02775, Kind::File, other, false},
      {"sticky folder, another user's device", 0, 01777, Kind::Device, other, false},
      {"sticky folder, own pipe", 0, 01777, Kind::Pipe, victim, true},
      {"sticky folder, the folder owner's pipe", 0, 01777, Kind::Pipe, 0, true},
      {"sticky folder, the folder owner's file", 0, 01777, Kind::File, 0, true},
      {"another user's own folder, their file", other, 0755, Kind::File, other, true},
  };
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string shared = dir.File("shared"), path = shared + "/plot.csv";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderOf(shared, c.folderOwner, c.folderMode);
    if (c.kind == Kind::Pipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    } else if (c.kind == Kind::File) {
      dir.Write("shared/plot.csv", "theirs");
    } else {
      ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);  // a null device
    }
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // A reader that is there already, as the other user's would be.
    const int reader = c.kind == Kind::Pipe ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const std::string outcome = tavtest::AsUser(victim, [&] { return Outcome(path, "the export"); }, kSharedGroup);
    std::string got;
    if (reader >= 0) {
      char buffer[64];
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      got.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      ::close(reader);
    } else if (c.kind == Kind::File) {
      got = tavtest::ReadFile(path);
    }
    EXPECT_EQ(outcome, c.written ? "ok"
                                 : CannotCreate(path) + ": \"" + path +
                                       "\" is another user's file in a folder that other users can write");
    EXPECT_EQ(got, c.kind == Kind::Device ? "" : c.written ? "the export" : c.kind == Kind::File ? "theirs" : "");
    EXPECT_EQ(tavtest::FilesIn(shared), Names{"plot.csv"});
    fs::remove_all(shared);
  }
}

// A default ACL that lets the other user read and write every new file of the folder.
std::string DefaultAclForTheOtherUser() {
  return AclAttribute({
      {0x01, 7, kAclAnyone},              // the owner
      {0x02, 6, tavtest::kOtherUserId},  // a named user
      {0x04, 5, kAclAnyone},              // the owning group
      {0x10, 7, kAclAnyone},              // the mask
      {0x20, 0, kAclAnyone},              // others
  });
}

// A new file in a folder with a default ACL gets what a direct creation gives it: the
// umask gives way to the ACL, whose mask keeps the collaborator's read and write. A file
// that was there without an ACL keeps its permissions and stays without one.
TEST_F(SafeFile, ANewFileInAFolderWithADefaultAclIsMadeAsADirectCreationMakesIt) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string folder = dir.File("team");
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  const std::string plain = dir.Write("team/plain.csv", "old");
  const std::string acl = DefaultAclForTheOtherUser();
  if (::lsetxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the file system keeps no ACL here: " << std::strerror(errno);
  ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
  const std::string direct = folder + "/direct.csv", safe = folder + "/safe.csv";
  const std::string outcome = tavtest::InChildProcess([&] {
    ::umask(022);
    const int fd = ::open(direct.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return std::string("cannot create the direct file");
    ::close(fd);
    return Outcome(safe, "new") + "; " + Outcome(plain, "new");
  });
  EXPECT_EQ(outcome, "ok; ok");
  EXPECT_NE(AttributeOf(direct, "system.posix_acl_access"), "(none)");
  EXPECT_EQ(AttributeOf(safe, "system.posix_acl_access"), AttributeOf(direct, "system.posix_acl_access"));
  EXPECT_EQ(tavtest::ModeOf(direct), 0660);  // the group bits show the mask: read and write
  EXPECT_EQ(tavtest::ModeOf(safe), 0660);
  EXPECT_EQ(AttributeOf(plain, "system.posix_acl_access"), "(none)");
  EXPECT_EQ(tavtest::ModeOf(plain), 0644);
  EXPECT_EQ(tavtest::ReadFile(plain), "new");
  if (::geteuid() == 0) {
    EXPECT_EQ(tavtest::AsUser(tavtest::kOtherUserId, [&] { return Outcome(safe, "theirs"); }), "ok");
    EXPECT_EQ(tavtest::ReadFile(safe), "theirs");
  }
  EXPECT_EQ(tavtest::FilesIn(folder), (Names{"direct.csv", "plain.csv", "safe.csv"}));
}

// A colleague whom the folder's default ACL lets read and write every new file watches
// the folder and opens each new file the moment he may, while the victim saves her file
// of mode 0640 without an ACL again and again: the new file is hers alone until it is
// what the old one was, so he never opens one (had he, he would read its text). (Where
// the permissions were set after the text and the ACL taken away after them, he opened
// most of them.)
TEST_F(SafeFile, AReplacedFileIsNeverOpenToTheFoldersAclWhileItFills) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string team = dir.File("team");
  FolderOf(team, victim, 0755);
  const std::string plain = dir.Write("team/plain.csv", "old");
  tavtest::GiveToUnprivilegedUser(plain);
  ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
  const std::string acl = DefaultAclForTheOtherUser();
  if (::lsetxattr(team.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the file system keeps no ACL here: " << std::strerror(errno);

  // The colleague opens every new file of the folder as soon as he may, until the stop
  // pipe closes, then reports how many new files he saw and how many he opened.
  int ready[2], stop[2], report[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t watcher = ::fork();
  ASSERT_GE(watcher, 0);
  if (watcher == 0) {
    ::close(ready[0]);
    ::close(stop[1]);
    ::close(report[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0)
      ::_exit(2);
    const int events = ::inotify_init1(IN_CLOEXEC);
    if (events < 0 || ::inotify_add_watch(events, team.c_str(), IN_CREATE) < 0) ::_exit(3);
    (void)!::write(ready[1], "r", 1);
    long seen = 0, opened = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
      struct pollfd waits[2] = {{events, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) continue;
      if ((waits[0].revents & POLLIN) == 0) break;  // the stop pipe closed
      const ssize_t n = ::read(events, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        if (event->len == 0) continue;
        ++seen;
        const std::string name = team + "/" + event->name;
        for (int attempt = 0; attempt < 100000; ++attempt) {
          const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
          if (fd >= 0) {
            ++opened;
            ::close(fd);
            break;
          }
          if (errno == ENOENT) break;  // renamed over the old file
        }
      }
    }
    const std::string text = std::to_string(seen) + " seen, " + std::to_string(opened) + " opened";
    (void)!::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(stop[0]);
  ::close(report[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the colleague could not watch the folder";

  constexpr int kSaves = 300;
  const std::string outcome = tavtest::AsUser(victim, [&] {
    std::string failures;
    for (int i = 0; i < kSaves; ++i) {
      const std::string what = Outcome(plain, "secret " + std::to_string(i));
      if (what != "ok") failures += what + "; ";
    }
    return failures.empty() ? std::string("ok") : failures;
  });
  ::close(stop[1]);
  std::string watched;
  char buffer[64];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) watched.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  ::waitpid(watcher, &status, 0);
  ::close(ready[0]);
  ::close(report[0]);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(outcome, "ok");
  const long seen = std::atol(watched.c_str());
  EXPECT_GE(seen, kSaves / 3) << watched << ": too few new files seen to meet the saves";
  EXPECT_EQ(watched.substr(watched.find(',') + 2), "0 opened") << watched;
  EXPECT_EQ(tavtest::ReadFile(plain), "secret " + std::to_string(kSaves - 1));
  EXPECT_EQ(tavtest::ModeOf(plain), 0640);
  EXPECT_EQ(AttributeOf(plain, "system.posix_acl_access"), "(none)");
  EXPECT_EQ(tavtest::FilesIn(team), Names{"plain.csv"});
}

TEST_F(SafeFile, ALinkThatLeadsNowhereIsReplacedByTheFile) {
  const std::string link = dir.File("dangling");
  fs::create_symlink(dir.File("missing"), link);
  WriteFileSafely(link, "new");
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(tavtest::ReadFile(link), "new");
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"dangling"});
}

TEST_F(SafeFile, NamesUpToTheLimitAreWritten) {
  struct Case {
    const char* name;
    std::string file;
  };
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";  // 254 bytes of two-byte characters
  const Case cases[] = {
      {"250 bytes", std::string(246, 'n') + ".txt"},
      {"255 bytes", std::string(255, 'n')},
      {"two-byte characters", accented + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.file);
    WriteFileSafely(path, "first");
    WriteFileSafely(path, "second");
    EXPECT_EQ(tavtest::ReadFile(path), "second");
    EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{c.file});
    fs::remove(path);
  }
}

// Names the writer once used for its temporary file: what is there stays untouched.
TEST_F(SafeFile, FilesAndLinksBesideTheTargetAreLeftAlone) {
  const std::string victim = dir.Write("victim", "victim");
  const std::string path = dir.Write("t.ini", "old");
  fs::create_symlink(victim, dir.File("t.ini.~tmp"));
  dir.Write(".~t.ini.tmp", "planted");
  WriteFileSafely(path, "new");
  EXPECT_EQ(tavtest::ReadFile(path), "new");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(tavtest::ReadFile(victim), "victim");
  EXPECT_EQ(tavtest::ReadFile(dir.File(".~t.ini.tmp")), "planted");
  EXPECT_TRUE(fs::is_symlink(dir.File("t.ini.~tmp")));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (Names{".~t.ini.tmp", "t.ini", "t.ini.~tmp", "victim"}));
}

TEST_F(SafeFile, AFailedWriteLeavesTheOldFileAndNoOther) {
  const std::string path = dir.Write("data.txt", "old content");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // A file size limit makes the write fail half way, as a full disk would.
  const std::string outcome = tavtest::InChildProcess([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return Outcome(path, "a longer new content");
  });
  EXPECT_EQ(outcome, "Cannot write file \"" + path + "\"");
  EXPECT_EQ(tavtest::ReadFile(path), "old content");
  EXPECT_EQ(tavtest::ModeOf(path), 0640);
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Names{"data.txt"});
}

TEST_F(SafeFile, WhatCannotBeCreatedRaisesCannotCreate) {
  fs::create_directory(dir.File("folder"));
  fs::create_symlink("loop", dir.File("loop"));
  dir.Write("plain", "x");
  const std::string cases[] = {
      dir.File("missing/file.txt"), dir.File("folder"), dir.File("folder/"), dir.File("missing/"),
      dir.File("plain/file.txt"),   dir.File("loop"),   "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Outcome(path, "x"), CannotCreate(path));
  }
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (Names{"folder", "loop", "plain"}));
  EXPECT_TRUE(tavtest::FilesIn(dir.File("folder")).empty());
}

// The fuzz target's inputs and finds: every arrangement of files and links is written as
// the system resolves the path, and nothing else changes.
TEST_F(SafeFile, EveryCorpusInputKeepsTheWritersProperties) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(tavtest::DataPath("platform/data/safefile_corpus")))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = tavtest::ReadFile(path.string());
    EXPECT_EQ(safefiletest::CheckSafeFileInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                               dir.File("scratch")),
              "");
  }
}

}  // namespace
