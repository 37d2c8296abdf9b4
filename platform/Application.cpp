#include "platform/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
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
  return ec ? std::string() : p.string();
}

void SetApplicationExePath(const std::string& path) { OverriddenExePath() = path; }

std::string GetEnvironmentVariable(const std::string& name, bool& found) {
  const char* v = std::getenv(name.c_str());
  found = v != nullptr;
  return v ? std::string(v) : std::string();
}
