// Forked children that act as another local user at a local socket.
#include "tests/support/StrangerSocket.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace tavtest {

namespace {

// Also ignores SIGPIPE: an answer to a peer that has gone must not end the child.
bool BecomeUnprivileged() {
  ::signal(SIGPIPE, SIG_IGN);
  // Supplementary groups go first, then the group, then the user: each of these calls needs root,
  // so once setuid has run, the two before it would fail.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

bool Address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so a path exactly as long as sun_path is refused;
  // copying size() + 1 bytes brings that NUL along.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    // Stops at the first failed or zero-length write, and nothing is reported to the caller.
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

// Reads what arrives on fd until its end or `ms` without a byte.
std::string ReadFor(int fd, int ms) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or a poll error ends the read, so `ms` is the longest gap between bytes, not a
    // limit on the whole read.
    if (::poll(&p, 1, ms) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void EndChild(pid_t& child) {
  // Covers a child that was never forked (-1 after a failed pipe or fork) and one that was already
  // reaped, so a second call does nothing.
  if (child <= 0) return;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  child = -1;
}

}  // namespace

StrangerListener::StrangerListener(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(fds[0]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    // Any failing step sends "E" plus the errno text. strerror is evaluated before WriteAll runs,
    // so errno still belongs to the step that failed.
    if (fd < 0 || !Address(path, address) || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0777) != 0 || !BecomeUnprivileged() || ::listen(fd, 4) != 0) {
      WriteAll(fds[1], std::string("E") + std::strerror(errno));
      ::_exit(1);
    }
    // This single byte is what Ready waits for.
    WriteAll(fds[1], "R");
    pollfd p{fd, POLLIN, 0};
    // "none" stays when no one connects within 5000 ms; a failed accept gives an empty report
    // instead.
    std::string got = "none";
    if (::poll(&p, 1, 5000) > 0) {
      const int client = ::accept(fd, nullptr, nullptr);
      got = client >= 0 ? ReadFor(client, 1000) : std::string();
      if (client >= 0) WriteAll(client, std::string(1, '\x01'));
    }
    // The report, then the child goes on listening until it is ended.
    const std::uint32_t size = static_cast<std::uint32_t>(got.size());
    // The report is a 4-byte length in host byte order followed by the bytes, e.g. "abc" goes out
    // as 3, then "abc", 7 bytes in all; Received reads until 4 + length bytes have arrived.
    WriteAll(fds[1], std::string(reinterpret_cast<const char*>(&size), sizeof size) + got);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  pipe_ = fds[0];
  // When fork fails, child_ is negative, so EndChild skips it; error_ makes Ready return false.
  if (child_ < 0) error_ = "fork failed";
}

StrangerListener::~StrangerListener() {
  EndChild(child_);
  if (pipe_ >= 0) ::close(pipe_);
}

bool StrangerListener::Ready() {
  if (!error_.empty()) return false;
  pollfd p{pipe_, POLLIN, 0};
  char first = 0;
  // The first byte must arrive within 5000 ms of the call.
  if (::poll(&p, 1, 5000) <= 0 || ::read(pipe_, &first, 1) != 1) {
    error_ = "the stranger did not start";
    return false;
  }
  if (first == 'R') return true;
  // After the 'E', the errno text runs until the child's _exit closes the pipe.
  error_ = "the stranger cannot listen: " + ReadFor(pipe_, 1000);
  return false;
}

std::string StrangerListener::Received() {
  std::string report;
  // Loops until the 4-byte header and the length it announces have both arrived; a single read may
  // deliver only part of the report.
  while (report.size() < 4 || report.size() < 4 + *reinterpret_cast<const std::uint32_t*>(report.data())) {
    pollfd p{pipe_, POLLIN, 0};
    char buffer[4096];
    // Each read may wait 8000 ms, longer than the child's 5 s wait for a connection plus its 1 s
    // read.
    if (::poll(&p, 1, 8000) <= 0) return "no report";
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n <= 0) return "no report";
    report.append(buffer, static_cast<std::size_t>(n));
  }
  return report.substr(4);
}

StrangerClient::StrangerClient(const std::string& path, const std::string& bytes) {
  int fds[2];
  if (::pipe(fds) != 0) {
    // Poll then returns true at once, and Result gives this text.
    done_ = true;
    result_ = "pipe failed";
    return;
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(fds[0]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    // The identity is dropped before connect, so the connection is made as the unprivileged user.
    if (!BecomeUnprivileged() || fd < 0 || !Address(path, address) ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      WriteAll(fds[1], std::string("connect: ") + std::strerror(errno));
      ::_exit(1);
    }
    WriteAll(fd, bytes);
    // The child's exit then closes the pipe, which gives Poll its end of file.
    WriteAll(fds[1], ReadFor(fd, 3000));
    ::_exit(0);
  }
  ::close(fds[1]);
  pipe_ = fds[0];
}

StrangerClient::~StrangerClient() {
  EndChild(child_);
  if (pipe_ >= 0) ::close(pipe_);
}

bool StrangerClient::Poll() {
  if (done_) return true;
  pollfd p{pipe_, POLLIN, 0};
  // A zero timeout never blocks the caller's event loop; Poll returns false while nothing has
  // arrived.
  if (::poll(&p, 1, 0) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
  // Only end of file or a read error finishes; each chunk before that is appended.
  if (n > 0) {
    result_.append(buffer, static_cast<std::size_t>(n));
    return false;
  }
  done_ = true;
  int status = 0;
  ::waitpid(child_, &status, 0);
  child_ = -1;
  return true;
}

}  // namespace tavtest
