#include "options/Unt_inifile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Unt_log.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"

namespace {

constexpr char kComment = ';';
constexpr char kOpen = '[';
constexpr char kClose = ']';
constexpr const char* kLineEnd = "\r\n";

// The key of a key line equals `key` without case.
bool KeyMatches(const std::string& line, const std::string& key) {
  if (line.size() <= key.size() || line[key.size()] != '=' || key.empty()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (LowerAscii(line[i]) != LowerAscii(key[i])) return false;
  return true;
}

// Index of the first key line with that key; -1 when there is none. The key itself may
// hold no "=", so the "=" after it is the line's first one.
long FindKeyLine(const TStringList& lines, const std::string& key) {
  if (key.find('=') != std::string::npos) return -1;
  const auto& all = lines.Lines();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (KeyMatches(all[i], key)) return static_cast<long>(i);
  return -1;
}

// What reading the option file came to.
enum class TReadOutcome { Read, Missing, Unreadable, NotRegular, TooLarge };

// Closes the descriptor when it goes.
class cls_ReadDescriptor {
public:
  explicit cls_ReadDescriptor(int fd) : fd_(fd) {}
  ~cls_ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  cls_ReadDescriptor(const cls_ReadDescriptor&) = delete;
  cls_ReadDescriptor& operator=(const cls_ReadDescriptor&) = delete;
  int Get() const { return fd_; }

private:
  int fd_;
};

// The whole file as bytes. The file is opened first, without blocking (a FIFO swapped in
// for the file would wait for a writer), and only then checked, on that descriptor: what
// is read is the very file that was checked. A file that is no regular file, or that holds
// more than kMaxIniFileSize bytes (its size in `size`), is not read. The read itself stops
// past the bound too, for a file that grows while it is read.
TReadOutcome ReadBytes(const std::string& path, std::string& bytes, std::uint64_t& size) {
  cls_ReadDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return errno == ENOENT || errno == ENOTDIR ? TReadOutcome::Missing : TReadOutcome::Unreadable;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return TReadOutcome::Unreadable;
  if (!S_ISREG(st.st_mode)) return TReadOutcome::NotRegular;
  size = static_cast<std::uint64_t>(st.st_size);
  if (size > kMaxIniFileSize) return TReadOutcome::TooLarge;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TReadOutcome::Unreadable;
    if (n == 0) return TReadOutcome::Read;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxIniFileSize) {
      size = bytes.size();
      return TReadOutcome::TooLarge;
    }
  }
}

// CR LF, LF and CR each end a line; a last line without an end counts when not empty.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(bytes, start, i - start);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
  return lines;
}

void DropTrailingEmptyLines(TStringList& lines) {
  while (!lines.Empty() && lines[lines.Count() - 1].empty()) lines.Delete(lines.Count() - 1);
}

}  // namespace

std::string AccentQuoted(const std::string& text) { return "`" + text + "\xC2\xB4"; }

cls_IniFile::cls_IniFile(cls_Log* log, const std::string& path, bool keyValueOnly)
    : Path(path), Log(log), KeyValueOnly(keyValueOnly) {
  Load();
}

cls_IniFile::~cls_IniFile() = default;

void cls_IniFile::Load() {
  sections_.clear();
  index_.clear();
  preamble_.Clear();
  std::string bytes;
  std::uint64_t size = 0;
  const TReadOutcome outcome = ReadBytes(Path, bytes, size);
  if (outcome == TReadOutcome::Missing) {
    if (Log) Log->SubEntry("Ini file not existing! What about creating a new one?");
    return;
  }
  if (outcome != TReadOutcome::Read) {
    std::string text = "Unable to read " + FileNameOfPath(Path);
    if (outcome == TReadOutcome::NotRegular && Log) Log->Warning(Path + " is not a regular file");
    if (outcome == TReadOutcome::TooLarge)
      text += ": it holds " + IntToStr(static_cast<long long>(size)) + " bytes, more than the " +
              IntToStr(static_cast<long long>(kMaxIniFileSize)) + " an option file may hold";
    if (Log) Log->Error("I/O error", text);
    throw Exception(text);
  }
  // The file is UTF-8; editors that mark it so put a byte-order mark before the first
  // header, which would otherwise hide that header. Every mark at the start goes: one
  // left behind would begin the stored file, and the next store would drop it.
  std::size_t marks = 0;
  while (bytes.compare(marks, 3, "\xEF\xBB\xBF") == 0) marks += 3;
  bytes.erase(0, marks);
  ParseLines(SplitLines(bytes));
}

void cls_IniFile::ParseLines(const std::vector<std::string>& lines) {
  // Lines before the first header go to the preamble, which a reading pass does not keep.
  TStringList* current = KeyValueOnly ? nullptr : &preamble_;
  for (const std::string& line : lines) {
    if (IsSectionHeader(line)) {
      if (current && !KeyValueOnly) DropTrailingEmptyLines(*current);
      const std::string name = ExtractSectionName(line);
      st_Section* section = FindSection(name);
      if (!section) section = &AddSection(name, line.substr(line.find(kClose) + 1));
      current = &section->Lines;
    } else if (current && (!KeyValueOnly || IsKeyValueLine(line))) {
      current->Add(line);
    }
  }
  if (current && !KeyValueOnly) DropTrailingEmptyLines(*current);
}

cls_IniFile::st_Section* cls_IniFile::FindSection(const std::string& name) {
  auto it = index_.find(LowerAscii(name));
  return it == index_.end() ? nullptr : sections_[it->second].get();
}

cls_IniFile::st_Section& cls_IniFile::AddSection(const std::string& name, const std::string& headerTail) {
  auto section = std::make_unique<st_Section>();
  section->Name = name;
  section->HeaderTail = headerTail;
  index_.emplace(LowerAscii(name), sections_.size());
  sections_.push_back(std::move(section));
  return *sections_.back();
}

std::string cls_IniFile::BuildText() const {
  std::string text;
  for (const std::string& line : preamble_.Lines()) text += line + kLineEnd;
  for (const auto& section : sections_) {
    text += kLineEnd;
    text += kOpen + section->Name + kClose + section->HeaderTail + kLineEnd;
    for (const std::string& line : section->Lines.Lines()) text += line + kLineEnd;
  }
  return text;
}

void cls_IniFile::Save() { WriteFileSafely(Path, BuildText()); }

TStringList* cls_IniFile::GetSection(const std::string& name) {
  if (st_Section* section = FindSection(name)) return &section->Lines;
  if (Log) Log->Warning("Section " + AccentQuoted(name) + " not existing");
  return nullptr;
}

void cls_IniFile::CheckIndex(std::size_t index) const {
  if (index >= sections_.size())
    throw EListError("List index out of bounds (" + IntToStr(static_cast<long long>(index)) + ")");
}

TStringList* cls_IniFile::SectionAt(std::size_t index) {
  CheckIndex(index);
  return &sections_[index]->Lines;
}

const std::string& cls_IniFile::SectionName(std::size_t index) const {
  CheckIndex(index);
  return sections_[index]->Name;
}

bool cls_IniFile::HasKey(const std::string& section, const std::string& key) {
  TStringList* lines = GetSection(section);
  return lines && FindKeyLine(*lines, key) >= 0;
}

std::string cls_IniFile::GetValue(const std::string& section, const std::string& key) {
  st_Section* s = FindSection(section);
  if (!s) return "";
  long at = FindKeyLine(s->Lines, key);
  return at < 0 ? "" : s->Lines[static_cast<std::size_t>(at)].substr(key.size() + 1);
}

bool cls_IniFile::SetValue(const std::string& section, const std::string& key, const std::string& defaultText,
                           const std::string& description, bool overwrite, const std::string& value) {
  st_Section* s = FindSection(section);
  if (!s) s = &AddSection(section, "");
  long at = FindKeyLine(s->Lines, key);
  if (at >= 0) {
    if (!overwrite) return false;
    s->Lines.Set(static_cast<std::size_t>(at), key + "=" + value);
    return true;
  }
  if (description != LastDescription) {
    if (!description.empty()) {
      std::string comment = std::string(1, kComment) + " " + description;
      if (!defaultText.empty()) comment += " {default:" + AccentQuoted(defaultText) + "}";
      s->Lines.Add("");
      s->Lines.Add(comment);
    }
    LastDescription = description;
  }
  s->Lines.Add(key + "=" + value);
  return true;
}

bool cls_IniFile::IsSectionHeader(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != kOpen) return false;
  std::size_t close = line.find(kClose, i + 1);
  if (close == std::string::npos) return false;
  std::size_t second = line.find(kOpen, i + 1);
  return second == std::string::npos || second > close;
}

std::string cls_IniFile::ExtractSectionName(const std::string& line) {
  std::size_t open = line.find(kOpen);
  if (open == std::string::npos) return "";
  std::size_t close = line.find(kClose, open + 1);
  return close == std::string::npos ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
}

bool cls_IniFile::IsKeyValueLine(const std::string& line) {
  std::size_t eq = line.find('=');
  return eq != std::string::npos && eq >= 1;
}
