// The activity log: entries of every subsystem turned into separator and time-stamped
// lines of a string list, kept below a line limit, reported through a closure, saved to a
// file on request, and timed with a stopwatch shared by all logs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/StringList.h"

class cls_Log {
public:
  using Closure = std::function<void(const std::string&)>;

  // `lines` is the store (not owned); nullptr makes the log create and own one. The first
  // log of the run empties its store and writes the header; later logs leave theirs alone.
  cls_Log(const std::string& name, TStrings* lines);
  ~cls_Log();
  cls_Log(const cls_Log&) = delete;
  cls_Log& operator=(const cls_Log&) = delete;

  // Deletes the current store when owned; a given store is used and not owned, nullptr
  // makes a new owned one (CreateOwnLines).
  void SetLines(TStrings* lines);
  // Switches a log that writes into a foreign store to a new, owned, empty store (lines
  // written before stay in the old one). Does nothing when the store is already owned.
  void CreateOwnLines();
  // In the order separator, line start, sub-line marker, after number, after time, after
  // name, between caption and detail, success, error, warning.
  void SetPrefixes(const std::string& separator, const std::string& lineStart, const std::string& subLine,
                   const std::string& afterNumber, const std::string& afterTime, const std::string& afterName,
                   const std::string& beforeDetail, const std::string& success, const std::string& error,
                   const std::string& warning);
  // Empties the store and writes the header.
  void Clear();
  // Title := name + " Log   (" + dd.mm.yyyy + ")"; adds "\t" + title, "\t" + one "_" per
  // character of the title, and an empty line.
  void WriteHeader();

  // A main entry: the separator line, then " " + time + "  " + what [+ "  --  " + detail];
  // fires OnEntry with the detail.
  void Entry(const std::string& what, const std::string& detail = "");
  // Main entries with the prefixes "ok  ", "(X) " and "(!) "; with an empty detail they
  // become a sub-line of level 0 instead and fire no OnEntry. Error fires OnError with the
  // detail in both cases. Success writes nothing while the success switch is off.
  void Success(const std::string& what, const std::string& detail = "");
  void Error(const std::string& what, const std::string& detail = "");
  void Warning(const std::string& what, const std::string& detail = "");
  // `level` tabs + "\t . " + text. A negative level counts as 0.
  void SubEntry(const std::string& text, int level = 0);
  // A raw block: split at line breaks when it holds control characters, else one line.
  void AddText(const std::string& text, const std::string& prefix = "");
  // Raw lines, each prefix + line, in order.
  void AddLines(const std::vector<std::string>& lines, const std::string& prefix = "");
  void AddLines(const TStrings& lines, const std::string& prefix = "");

  // True when the text holds any of "\n\r\t\v\f\b\a".
  static bool HasControlChars(const std::string& text);
  // The time of day as hh:nn:ss.zzz (09:05:03.042).
  static std::string TimeStamp();

  // Writes the store to folder + "yyyy.mm.dd-hh.nn.ss.zzz_" + name + ".log" (SavedPath),
  // after the entry "Log saved in" with the path, through the safe writer (a file of that
  // name that was there stays whole when the write fails). Raises EInOutError when the
  // file cannot be created or written; the entry is in the store by then.
  void SaveToFile(const std::string& folder);

  // The shared stopwatch (slots 0 to 3; another slot writes nothing, and Toc of it gives
  // the text of 0 seconds, "0").
  static void Tic(std::uint16_t slot);
  // The time since the slot's Tic as a duration text ("12.3 ms").
  static std::string Toc(std::uint16_t slot);

  // For tests: forgets that a header was written and makes the shared stopwatch anew from
  // the installed clock (so that a scripted clock's frequency applies).
  static void ResetForTests();

  int MaxLines = 5000;
  std::string Folder;     // the executable's folder with a trailing "/"
  std::string Line;       // the last main line built by Entry
  std::string SavedPath;  // path of the last saved log file
  std::string Title;      // set by WriteHeader
  std::string Name;
  TStrings* Lines = nullptr;
  int NextNumber = 1;

  std::string SeparatorPrefix;  // "\t\t\t\t\t\t ---"
  std::string LinePrefix;       // " "
  std::string SubLinePrefix;    // "\t . "
  std::string NumberPrefix;     // " | "
  std::string TimePrefix;       // "  "
  std::string NamePrefix;       // "  "
  std::string DetailPrefix;     // "  --  "
  std::string SuccessPrefix;    // "ok  "
  std::string ErrorPrefix;      // "(X) "
  std::string WarningPrefix;    // "(!) "

  bool OwnsLines = false;

  // Set by the constructor; the program does not change them.
  struct {
    bool Success : 1;      // Success writes (on)
    bool LineNumbers : 1;  // main lines carry NextNumber + " | " (off)
    bool TimeStamps : 1;   // main lines carry the time + "  " (on)
    bool ShowName : 1;     // main lines carry "[" + name + "]  " (off)
    bool Refresh : 1;      // each addition appends " " and deletes it again (off)
  } Switches{true, false, true, false, false};

  Closure OnError;
  Closure OnEntry;

private:
  void AddLine(const std::string& line);
  void ApplyRefresh();
  void CheckLimit();
  std::string BuildMainLine();
  void PrefixedEntry(const std::string& prefix, const std::string& what, const std::string& detail);

  bool clearing_ = false;
};
