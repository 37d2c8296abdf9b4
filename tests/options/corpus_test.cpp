// Replays nasty option files (the fuzz corpus in data/corpus and a few made here) through
// reading and storing: each must end in warnings and defaults, a repeated store must
// write the same bytes, and the stored values must read back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "options/Unt_inifile.h"
#include "options/Unt_optionsset.h"
#include "tests/options/OptionsTestSupport.h"
#include "tests/options/roundtrip_check.h"
#include "tests/support/TestSupport.h"

namespace {

using optionstest::KeepsItsText;

void Replay(const std::string& bytes) {
  tavtest::TempDir dir;
  optionstest::TestLog log;
  const std::string file = dir.Write("in.ini", bytes);
  const std::string copy = dir.Write("copy.ini", bytes);

  cls_OptionsSet set(log.get());
  ASSERT_NO_THROW(set.Read(set.List, file));
  ASSERT_NO_THROW(set.Store(set.List, copy));
  const std::string first = tavtest::ReadFile(copy);
  set.Store(set.List, copy);
  EXPECT_EQ(tavtest::ReadFile(copy), first) << "a repeated store changed the file";

  cls_OptionsSet again(log.get());
  again.Read(again.List, copy);
  for (int i = 0; i < cls_OptionsSet::OptionCount; ++i) {
    cls_OptionValue& o = *set.List[i];
    if (KeepsItsText(o)) {
      EXPECT_EQ(again.List[i]->ToString(), o.ToString()) << o.Key;
    }
  }
  EXPECT_EQ(tavtest::ReadFile(file), bytes) << "reading changed the file";
}

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(tavtest::DataPath("options/data/corpus")))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(OptionsCorpus, EveryFileReadsAndStoresSafely) {
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 10u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    Replay(tavtest::ReadFile(path.string()));
  }
}

TEST(OptionsCorpus, MadeUpFiles) {
  const std::string mega(1 << 20, 'x');
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  std::string manySections;
  for (int i = 0; i < 20000; ++i) manySections += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  const Case cases[] = {
      {"1 MB value", "[General]\nDefaultDir=" + mega + "\n"},
      {"1 MB line without end", mega},
      {"1 MB of brackets", std::string(1 << 20, '[') + "]\n"},
      {"256 K empty lines of CR", std::string(1 << 18, '\r')},
      {"many sections", manySections},
      {"many duplicate keys", "[General]\n" + [] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += "floatprecision=" + std::to_string(i) + "\n";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Replay(c.Bytes);
  }
}

// The repeated store above must not be trivially equal: a value read from a nasty file
// really is what the next read finds.
TEST(OptionsCorpus, OneMegabyteValueSurvives) {
  tavtest::TempDir dir;
  optionstest::TestLog log;
  const std::string value(1 << 20, 'v');
  cls_OptionsSet set(log.get());
  set.Read(set.List, dir.Write("in.ini", "[General]\r\nDefaultDir=" + value + "\r\n"));
  EXPECT_EQ(set.DefaultDir.Value, value);
  set.Store(set.List, dir.File("out.ini"));
  cls_OptionsSet again(log.get());
  again.Read(again.List, dir.File("out.ini"));
  EXPECT_EQ(again.DefaultDir.Value, value);
}

}  // namespace
