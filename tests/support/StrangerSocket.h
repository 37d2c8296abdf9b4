// Another local user at the single instance's socket, for the tests that run as root (CI
// does): a forked child that takes the unprivileged user's identity and either listens at
// a path or connects to one. The children make only system calls, so that they are safe
// beside the parent's event loop and threads.
#pragma once
#include <string>
#include <sys/types.h>

namespace tavtest {

// A listener of the unprivileged user at `path` (bound while still root, so that it can sit
// in a folder of root's, then listening as the unprivileged user: the kernel records that
// user as its peer). It accepts one connection, reads what comes within a second, answers
// 1 and reports the bytes it got; then it goes on listening until it is ended.
class StrangerListener {
public:
  explicit StrangerListener(const std::string& path);
  ~StrangerListener();
  StrangerListener(const StrangerListener&) = delete;
  StrangerListener& operator=(const StrangerListener&) = delete;
  // True once the child listens (waits up to 5 s); false with Error() set otherwise.
  bool Ready();
  // The bytes the child got from its one connection ("none" when no one connected within
  // 5 s of Ready); waits for its report.
  std::string Received();
  const std::string& Error() const { return error_; }

private:
  pid_t child_ = -1;
  int pipe_ = -1;
  std::string error_;
};

// Connects to `path` as the unprivileged user, sends `bytes` and reads the answer until
// the other end closes (3 s at most). The parent keeps running its event loop: call Poll
// from it until it returns true, then Result gives the answer bytes, or "connect: " + the
// error when the child could not connect.
class StrangerClient {
public:
  StrangerClient(const std::string& path, const std::string& bytes);
  ~StrangerClient();
  StrangerClient(const StrangerClient&) = delete;
  StrangerClient& operator=(const StrangerClient&) = delete;
  bool Poll();
  const std::string& Result() const { return result_; }

private:
  pid_t child_ = -1;
  int pipe_ = -1;
  bool done_ = false;
  std::string result_;
};

}  // namespace tavtest
