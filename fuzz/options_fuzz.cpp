// Feeds arbitrary bytes as an option file to the INI reader and to the option set's
// reading and storing. Any input must end in warnings and defaults: no crash, no hang,
// a store that keeps its own output unchanged when repeated, and values that read back
// as they were stored.
//
// Seeds: tests/options/data/corpus (replayed by the options tests). A bounded run:
//   options_fuzz <work corpus dir> tests/options/data/corpus -max_total_time=300
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/Unt_log.h"
#include "options/Unt_inifile.h"
#include "options/Unt_optionsset.h"
#include "platform/StringList.h"
#include "tests/options/roundtrip_check.h"

namespace {

using optionstest::KeepsItsText;

// A file of this process in memory-backed storage when there is one.
std::string TempPath(const char* name) {
  static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  return folder + "tav_options_fuzz_" + std::to_string(getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

void LookUpEverySection(cls_Log& log, const std::string& path) {
  cls_IniFile ini(&log, path, true);
  for (std::size_t i = 0; i < ini.SectionCount(); ++i) {
    const std::string name = ini.SectionName(i);
    for (const std::string& line : ini.SectionAt(i)->Lines()) {
      const std::string key = line.substr(0, line.find('='));
      if (!ini.HasKey(name, key)) std::abort();
      ini.GetValue(name, key);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TStringList lines;
  static cls_Log log("Fuzz", &lines);
  lines.Clear();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string file = TempPath("in.ini"), copy = TempPath("copy.ini");
  WriteBytes(file, input);
  WriteBytes(copy, input);

  LookUpEverySection(log, file);
  cls_OptionsSet set(&log);
  set.Read(set.List, file);

  set.Store(set.List, copy);
  const std::string first = ReadBytes(copy);
  set.Store(set.List, copy);
  if (ReadBytes(copy) != first) std::abort();

  cls_OptionsSet again(&log);
  again.Read(again.List, copy);
  for (int i = 0; i < cls_OptionsSet::OptionCount; ++i)
    if (KeepsItsText(*set.List[i]) && set.List[i]->ToString() != again.List[i]->ToString()) std::abort();
  std::remove(file.c_str());
  std::remove(copy.c_str());
  return 0;
}
