#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace tavtest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavtest-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string p = File(name);
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string DataPath(const std::string& relative) { return std::string(TAV_TEST_DATA_DIR) + "/" + relative; }

int ScriptedMessageService::MessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                                       TMsgButtons buttons, int defaultButton) {
  Boxes.push_back({text, caption, kind, buttons, defaultButton});
  if (!Answers.empty()) {
    int a = Answers.front();
    Answers.pop_front();
    return a;
  }
  if (defaultButton != mrNone) return defaultButton;
  return buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel ? mrOk : mrYes;
}

}  // namespace tavtest
