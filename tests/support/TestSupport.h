// Helpers shared by every test executable: a temporary folder, scripted stand-ins for the
// services that show something or wait for a person, and their scoped installation.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace tavtest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
// Tests that let another user into the folder ask for one that other users can reach: a
// private temporary folder (mode 0700, as many logins have) keeps them out, so the folder is
// then made in /tmp instead.
class TempDir {
public:
  enum class Reach { Owner, OtherUsers };
  explicit TempDir(Reach reach = Reach::Owner);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder's path, without a trailing "/".
  const std::string& Path() const { return path_; }
  // Path + "/" + name.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to File(name) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

private:
  std::string path_;
};

// Reads a whole file as bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);

// The permission bits of a file (not followed when it is a link); -1 when it is missing.
int ModeOf(const std::string& path);

// The names in a folder (hidden ones included), sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// Runs `body` in a forked child process and returns the text it returned, so that what the
// child changes of its process (user, limits, umask) does not reach the tests. A body that
// throws returns "exception: " + what(); a child that ends otherwise gives "child ended
// abnormally (status ...)". The child leaves through _exit: no destructor of the parent's
// objects runs twice (a TempDir would remove the parent's folder).
std::string InChildProcess(const std::function<std::string()>& body);

// The user and group that permission tests run as when the tests run as root (CI does):
// root may write into write-protected files, an ordinary user may not.
constexpr unsigned kUnprivilegedId = 65534;
// A second unprivileged user and group (no account needs to exist for it), for tests where
// one user attacks another's files.
constexpr unsigned kOtherUserId = 65533;

// Runs `body` as InChildProcess does, as the unprivileged user when this process runs as
// root (as itself otherwise). Give it its files first (GiveToUnprivilegedUser). A child
// that cannot drop its privileges returns "cannot become the unprivileged user".
std::string AsUnprivilegedUser(const std::function<std::string()>& body);
// Runs `body` as AsUnprivilegedUser does, as user and group `id` (kUnprivilegedId or
// kOtherUserId), with `group` as its one supplementary group when not 0: two users who
// share a group can both write a folder of that group.
std::string AsUser(unsigned id, const std::function<std::string()>& body, unsigned group = 0);

// Hands the file or folder, and everything in it, to the unprivileged user when this
// process runs as root; does nothing otherwise (the files are the tests' own already).
void GiveToUnprivilegedUser(const std::string& path);

// Path of a file under tests/ (e.g. DataPath("import/data/crlf_line_endings.txt")).
std::string DataPath(const std::string& relative);

// Records every beep and box; answers boxes from a queue (the default button when empty).
class ScriptedMessageService : public IMessageService {
public:
  struct Box {
    std::string Text, Caption;
    TMsgKind Kind;
    TMsgButtons Buttons;
    int DefaultButton;
  };
  std::vector<TMsgKind> Beeps;
  std::vector<Box> Boxes;
  std::vector<std::string> Messages;  // ShowMessage texts
  std::deque<int> Answers;
  // What other work does while a box's nested event loop runs, before it answers.
  std::function<void()> DuringBox;

  void Beep(TMsgKind kind) override { Beeps.push_back(kind); }
  int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                 int defaultButton) override;
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
};

// A clock whose counter and wall time the test sets.
class ScriptedClock : public IClock {
public:
  std::uint64_t Count = 0;
  double Frequency = 1e6;
  TDateTimeParts Time{2026, 12, 16, 14, 3, 7, 123};

  std::uint64_t PerformanceCount() override { return Count; }
  double PerformanceFrequency() override { return Frequency; }
  TDateTimeParts LocalNow() override { return Time; }
};

// Records the targets opened; returns `Result` for each.
class ScriptedShell : public IShellService {
public:
  int Result = 42;
  std::vector<std::pair<std::string, std::string>> Opened;
  int Open(const std::string& target, const std::string& parameters) override {
    Opened.emplace_back(target, parameters);
    return Result;
  }
};

// Installs a service for the lifetime of the guard, then restores the default.
class ScopedMessageService {
public:
  explicit ScopedMessageService(IMessageService& s) { SetMessageService(&s); }
  ~ScopedMessageService() { SetMessageService(nullptr); }
};
class ScopedClock {
public:
  explicit ScopedClock(IClock& c) { SetClock(&c); }
  ~ScopedClock() { SetClock(nullptr); }
};
class ScopedShell {
public:
  explicit ScopedShell(IShellService& s) { SetShellService(&s); }
  ~ScopedShell() { SetShellService(nullptr); }
};

}  // namespace tavtest
