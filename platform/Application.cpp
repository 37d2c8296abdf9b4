/*
 * Keeps the title, the help file name and the executable-path override in function-local statics,
 * and reads the executable path and the process's running time from the Linux /proc files. Title
 * and help name are returned by reference, so they are set by assignment. ProcessRunningMs
 * subtracts the process start, in clock ticks since boot, from the boot clock, and gives 0 on any
 * failure.
 */
#include "platform/Application.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// A function-local static exists from its first call on, whatever the order of static
// initialisation.
std::string& OverriddenExePath() {
  static std::string path;
  return path;
}
}  // namespace

std::string& ApplicationTitle() {
  static std::string title;
  return title;
}

std::string& ApplicationHelpFile() {
  static std::string name;
  return name;
}

std::string ApplicationExePath() {
  if (!OverriddenExePath().empty()) return OverriddenExePath();
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives "" rather than an exception.
  return ec ? std::string() : p.string();
}

void SetApplicationExePath(const std::string& path) { OverriddenExePath() = path; }

std::string GetEnvironmentVariable(const std::string& name, bool& found) {
  const char* v = std::getenv(name.c_str());
  found = v != nullptr;
  return v ? std::string(v) : std::string();
}

long long ProcessRunningMs() {
  char buffer[1024];
  std::size_t size = 0;
  if (std::FILE* f = std::fopen("/proc/self/stat", "rb")) {
    size = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
  }
  // A failed open leaves size 0, so the text is empty, no ")" is found and the result is 0.
  const std::string stat(buffer, size);
  // The command name (field 2) is in parentheses and may hold blanks and parentheses: the
  // fields are counted after its last ")". The start (field 22) is the 20th after it.
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  ++at;
  // `at` starts at the blank before field 3, and each turn finds the blank ending the current
  // field. After the turn for field 21, `at` is the blank before field 22.
  for (int field = 3; field < 22; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return 0;
  }
  unsigned long long startTicks = 0;
  const char* first = stat.data() + at + 1;
  if (std::from_chars(first, stat.data() + stat.size(), startTicks).ec != std::errc()) return 0;
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  // The boot clock and the start field both count from boot. At 100 ticks per second, 12345 ticks
  // give 123450 ms.
  const long long startMs = static_cast<long long>(startTicks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
  // A start later than now, through rounding, gives 0 rather than a negative time.
  return nowMs > startMs ? nowMs - startMs : 0;
}
