// Shared by the option tests: a log on a plain line store, with the texts of its warnings.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/StringList.h"

namespace optionstest {

// The accents around quoted values in messages and comments (UTF-8).
inline const std::string G = "`";
inline const std::string A = "\xC2\xB4";
inline std::string Q(const std::string& text) { return G + text + A; }

class TestLog {
public:
  TestLog() {
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", &store);
    log->MaxLines = 1 << 30;
    store.Clear();
  }
  cls_Log* operator->() { return log.get(); }
  cls_Log* get() { return log.get(); }

  // The texts of the warnings without detail (sub-lines "\t . (!)   --  " + text).
  std::vector<std::string> Warnings() const { return SubLinesWith("(!)   --  "); }
  // The texts of every sub-line of level 0 ("\t . " + text).
  std::vector<std::string> SubLines() const { return SubLinesWith(""); }
  const std::vector<std::string>& Lines() const { return store.Lines(); }
  bool HasLine(const std::string& line) const {
    for (const auto& l : store.Lines())
      if (l == line) return true;
    return false;
  }
  bool HasLineEndingWith(const std::string& tail) const {
    for (const auto& l : store.Lines())
      if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  }
  void Clear() { store.Clear(); }

private:
  std::vector<std::string> SubLinesWith(const std::string& marker) const {
    const std::string prefix = "\t . " + marker;
    std::vector<std::string> out;
    for (const auto& l : store.Lines())
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }

  TStringList store;
  std::unique_ptr<cls_Log> log;
};

}  // namespace optionstest
