#include "platform/ByteStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "tests/support/TestSupport.h"

namespace {

// What a read gave, as a text the parent process can compare: the bytes or the error.
std::string ReadOutcome(const std::string& path) {
  try {
    return "read: " + TFileStream(path).ReadAll();
  } catch (const EInOutError& e) {
    return e.Message;
  }
}

// In a child that a blocked read cannot hang: it ends after a while, and the test fails.
std::string ReadInChild(const std::string& path) {
  return tavtest::InChildProcess([&] {
    ::alarm(10);
    return ReadOutcome(path);
  });
}

}  // namespace

// A FIFO without a writer would block the read's open; a device may never end (/dev/zero).
TEST(FileStream, OnlyARegularFileIsRead) {
  tavtest::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string cases[] = {fifo, "/dev/null", dir.Path()};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadInChild(path), "Cannot open file \"" + path + "\": not a regular file");
  }
  EXPECT_EQ(ReadInChild(dir.Write("data.txt", "1 2\r\n3 4")), "read: 1 2\r\n3 4");
  EXPECT_EQ(ReadInChild(dir.File("missing.txt")),
            "Cannot open file \"" + dir.File("missing.txt") + "\": No such file or directory");
}

TEST(FileStream, AFileLargerThanTheLimitIsRefusedUnread) {
  tavtest::TempDir dir;
  const std::string path = dir.File("huge.txt");
  // Sparse: it takes no room on the disk.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxFileStreamBytes + 1)), 0);
  ::close(fd);
  EXPECT_EQ(ReadInChild(path), "Cannot read file \"" + path + "\": larger than 1024 MiB");
}
