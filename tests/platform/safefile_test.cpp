#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

// An access ACL in the kernel's attribute form: the owner may read and write, the
// unprivileged user may read, the owning group and others nothing (mode 0640 with the mask).
std::string ReadableByTheUnprivilegedUser() {
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const std::uint32_t version = 2, anyone = 0xFFFFFFFF;
  const Entry entries[] = {
      {0x01, 6, anyone},                   // the owner
      {0x02, 4, tavtest::kUnprivilegedId},  // a named user
      {0x04, 0, anyone},                   // the owning group
      {0x10, 4, anyone},                   // the mask
      {0x20, 0, anyone},                   // others
  };
  std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
  for (const Entry& e : entries) {
    acl.append(reinterpret_cast<const char*>(&e.tag), 2);
    acl.append(reinterpret_cast<const char*>(&e.permissions), 2);
    acl.append(reinterpret_cast<const char*>(&e.id), 4);
  }
  return acl;
}

class SafeFile : public testing::Test {
protected:
  tavtest::TempDir dir;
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
