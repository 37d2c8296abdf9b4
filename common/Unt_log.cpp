// The activity log: turns entries into separator and time-stamped lines of its store,
// keeps the store below its line limit, and times work with a shared stopwatch.
#include "common/Unt_log.h"

#include <cstddef>
#include <memory>

#include "common/Unt_quantities.h"
#include "common/Unt_timecounter.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"

namespace {

// Whether a log of this run has written its header: only the first log clears its store.
bool g_headerWritten = false;

// The stopwatch shared by every log (Tic and Toc), made on first use.
std::unique_ptr<cls_TimeCounter>& SharedCounterSlot() {
  static std::unique_ptr<cls_TimeCounter> counter;
  return counter;
}

cls_TimeCounter& SharedCounter() {
  auto& counter = SharedCounterSlot();
  if (!counter) counter = std::make_unique<cls_TimeCounter>("Performance Counter");
  return *counter;
}

// The working folder when the executable's path is unknown.
std::string ExeFolder() { return FolderOfPath(ApplicationExePath()); }

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<std::string> SplitAtLineBreaks(const std::string& text) {
  TStrings lines;
  lines.SetText(text);
  return lines.Lines();
}

}  // namespace

cls_Log::cls_Log(const std::string& name, TStrings* lines) : Folder(ExeFolder()), Name(name) {
  SetLines(lines);
  NextNumber = 1;
  SetPrefixes("\t\t\t\t\t\t ---", " ", "\t . ", " | ", "  ", "  ", "  --  ", "ok  ", "(X) ", "(!) ");
  if (!g_headerWritten) Clear();
}

cls_Log::~cls_Log() {
  if (OwnsLines) delete Lines;
}

void cls_Log::SetLines(TStrings* lines) {
  // Handing the log its own store back must not delete the store it is about to use.
  if (lines != nullptr && lines == Lines) return;
  if (OwnsLines) delete Lines;
  Lines = nullptr;
  OwnsLines = false;
  if (lines)
    Lines = lines;
  else
    CreateOwnLines();
}

void cls_Log::CreateOwnLines() {
  if (OwnsLines) return;
  Lines = new TStrings;
  OwnsLines = true;
}

void cls_Log::SetPrefixes(const std::string& separator, const std::string& lineStart, const std::string& subLine,
                          const std::string& afterNumber, const std::string& afterTime,
                          const std::string& afterName, const std::string& beforeDetail,
                          const std::string& success, const std::string& error, const std::string& warning) {
  SeparatorPrefix = separator;
  LinePrefix = lineStart;
  SubLinePrefix = subLine;
  NumberPrefix = afterNumber;
  TimePrefix = afterTime;
  NamePrefix = afterName;
  DetailPrefix = beforeDetail;
  SuccessPrefix = success;
  ErrorPrefix = error;
  WarningPrefix = warning;
}

void cls_Log::Clear() {
  Lines->Clear();
  WriteHeader();
}

void cls_Log::WriteHeader() {
  Title = Name + " Log   (" + FormatDateTime("dd.mm.yyyy", Now()) + ")";
  Lines->Add("\t" + Title);
  Lines->Add("\t" + std::string(CharacterCount(Title), '_'));
  Lines->Add("");
  g_headerWritten = true;
}

void cls_Log::Entry(const std::string& what, const std::string& detail) {
  Lines->Add(SeparatorPrefix);
  Line = BuildMainLine() + (detail.empty() ? what : what + DetailPrefix + detail);
  const std::string line = Line;
  CheckLimit();
  Line = line;
  AddLine(line);
  if (OnEntry) OnEntry(detail);
}

std::string cls_Log::BuildMainLine() {
  std::string line = LinePrefix;
  if (Switches.LineNumbers) line += IntToStr(NextNumber++) + NumberPrefix;
  if (Switches.TimeStamps) line += TimeStamp() + TimePrefix;
  if (Switches.ShowName) line += "[" + Name + "]" + NamePrefix;
  return line;
}

void cls_Log::Success(const std::string& what, const std::string& detail) {
  if (!Switches.Success) return;
  PrefixedEntry(SuccessPrefix, what, detail);
}

void cls_Log::Error(const std::string& what, const std::string& detail) {
  PrefixedEntry(ErrorPrefix, what, detail);
  if (OnError) OnError(detail);
}

void cls_Log::Warning(const std::string& what, const std::string& detail) {
  PrefixedEntry(WarningPrefix, what, detail);
}

void cls_Log::PrefixedEntry(const std::string& prefix, const std::string& what, const std::string& detail) {
  if (detail.empty())
    SubEntry(prefix + DetailPrefix + what, 0);
  else
    Entry(prefix + what, detail);
}

void cls_Log::SubEntry(const std::string& text, int level) {
  const std::string line = std::string(level > 0 ? static_cast<std::size_t>(level) : 0, '\t') + SubLinePrefix + text;
  CheckLimit();
  AddLine(line);
}

void cls_Log::AddText(const std::string& text, const std::string& prefix) {
  CheckLimit();
  if (HasControlChars(text)) {
    AddLines(SplitAtLineBreaks(text), prefix);
    return;
  }
  AddLine(prefix + text);
}

void cls_Log::AddLines(const std::vector<std::string>& lines, const std::string& prefix) {
  CheckLimit();
  // A copy, since the list may be the store itself, which grows while it is walked.
  const std::vector<std::string> copy = lines;
  for (const auto& line : copy) Lines->Add(prefix + line);
  ApplyRefresh();
}

void cls_Log::AddLines(const TStrings& lines, const std::string& prefix) { AddLines(lines.Lines(), prefix); }

bool cls_Log::HasControlChars(const std::string& text) {
  return text.find_first_of("\n\r\t\v\f\b\a") != std::string::npos;
}

std::string cls_Log::TimeStamp() { return FormatDateTime("hh':'nn':'ss'.'zzz", Now()); }

void cls_Log::SaveToFile(const std::string& folder) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += FormatDateTime("yyyy'.'mm'.'dd'-'hh'.'nn'.'ss'.'zzz'_'", Now()) + Name + ".log";
  SavedPath = path;
  Entry("Log saved in", path);
  Lines->SaveToFile(path);
}

void cls_Log::Tic(std::uint16_t slot) { SharedCounter().Start(slot); }

std::string cls_Log::Toc(std::uint16_t slot) { return cls_TimeQuantity(SharedCounter().Elapsed(slot)).ToString(); }

void cls_Log::ResetForTests() {
  g_headerWritten = false;
  SharedCounterSlot() = std::make_unique<cls_TimeCounter>("Performance Counter");
}

void cls_Log::AddLine(const std::string& line) {
  Lines->Add(line);
  ApplyRefresh();
}

void cls_Log::ApplyRefresh() {
  if (!Switches.Refresh) return;
  Lines->Add(" ");
  Lines->Delete(Lines->Count() - 1);
}

// A store holding more than MaxLines lines is emptied (no header) and continues with the
// clearing notice. While the notice is recorded the check is off, so that a limit below
// the notice's own two lines cannot recurse.
void cls_Log::CheckLimit() {
  if (clearing_) return;
  const long long limit = MaxLines;
  if (static_cast<long long>(Lines->Count()) <= limit) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(clearing_);
  Lines->Clear();
  Entry("cls_Log - clearing lines", "Log max lines limit reached");
}
