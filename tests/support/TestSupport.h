// Helpers shared by every test executable: a temporary folder, scripted stand-ins for the
// services that show something or wait for a person, and their scoped installation.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace tavtest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
public:
  TempDir();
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
