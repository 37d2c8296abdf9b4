// The program's own INI dialect: loading a file into sections of lines, looking keys up
// without case, setting keys with a comment block of description and default, and saving
// the file with CR LF line ends while keeping every line the user wrote.
//
// Line kinds: a header is "[" name "]" after optional blanks and tabs, with no second "["
// before the "]" (what follows the "]" is kept as it stands); a key line has its first "="
// after its first character (key and value are not trimmed); every other line is text.
// Sections of the same name, compared without case (ASCII letters), are one section.
// The file is UTF-8 (the program's comments hold accents); bytes are kept as they are,
// except that the byte-order marks at the start are dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/StringList.h"

class cls_Log;

// The text between a grave and an acute accent, the way comments and warnings of the
// option file quote values and names.
std::string AccentQuoted(const std::string& text);

// The most bytes an option file may hold (16 MiB), far above any real one: a larger file
// (a sparse one of gigabytes) is refused rather than read into memory.
constexpr std::uint64_t kMaxIniFileSize = 16u << 20;

class cls_IniFile {
public:
  // Loads the file at once. `keyValueOnly`: keep only key lines (a reading pass); otherwise
  // keep every line (a storing pass). An unreadable file logs the error "I/O error" with
  // "Unable to read " + file name and raises Exception with the same text. The log is
  // not owned; it may be null (then nothing is logged).
  cls_IniFile(cls_Log* log, const std::string& path, bool keyValueOnly);
  ~cls_IniFile();
  cls_IniFile(const cls_IniFile&) = delete;
  cls_IniFile& operator=(const cls_IniFile&) = delete;

  // Reads the file into sections (see the constructor); a missing file gives no sections
  // and the sub-line "Ini file not existing! What about creating a new one?". The file is
  // opened without blocking and checked on its descriptor: what is not a regular file (a
  // FIFO, a device, a folder) is not read, after the warning path + " is not a regular
  // file"; a file above kMaxIniFileSize is not read either, and its error and exception
  // say "Unable to read " + file name + ": it holds " + size + " bytes, more than the " +
  // bound + " an option file may hold". Both raise as an unreadable file does.
  void Load();
  // Writes the lines before the first header, then for every section an empty line, its
  // header and its lines, each line ended by CR LF, through the safe writer
  // (WriteFileSafely): the file is replaced only once the whole text is written, keeps its
  // permissions, and a link to it stays; on failure, and for a file that may not be
  // written, EInOutError is raised and the old file stays.
  void Save();

  // The lines of the section of that name (without case); nullptr, and the warning
  // "Section `name´ not existing", when there is none.
  TStringList* GetSection(const std::string& name);
  // Raises EListError past the end.
  TStringList* SectionAt(std::size_t index);
  std::size_t SectionCount() const { return sections_.size(); }
  // The spelling of the section's first header. Raises EListError past the end.
  const std::string& SectionName(std::size_t index) const;
  // The lines before the first header (kept by a storing pass only).
  const TStringList& Preamble() const { return preamble_; }

  // True when the section exists (a missing one is warned about) and holds the key.
  bool HasKey(const std::string& section, const std::string& key);
  // The value of the first key line with that key; "" when section or key are missing.
  std::string GetValue(const std::string& section, const std::string& key);
  // Sets a key (the section is created silently when missing). A new key is appended to
  // its section after a comment block "; " + description [+ " {default:`" + default + "´}"]
  // unless its description is empty or the same as the last block's; an existing key is
  // rewritten in place only with `overwrite`. True when the file content was set.
  bool SetValue(const std::string& section, const std::string& key, const std::string& defaultText,
                const std::string& description, bool overwrite, const std::string& value);

  static bool IsSectionHeader(const std::string& line);
  // The text after the first "[" up to the next "]" (to the end when there is none).
  static std::string ExtractSectionName(const std::string& line);
  // True when the first "=" stands at position 2 or later.
  static bool IsKeyValueLine(const std::string& line);

  std::string Path;
  cls_Log* Log;
  bool KeyValueOnly;
  std::string LastDescription;

private:
  struct st_Section {
    std::string Name;
    std::string HeaderTail;  // the text after the first header's "]"
    TStringList Lines;
  };

  st_Section* FindSection(const std::string& name);
  // Raises EListError past the end.
  void CheckIndex(std::size_t index) const;
  st_Section& AddSection(const std::string& name, const std::string& headerTail);
  void ParseLines(const std::vector<std::string>& lines);
  std::string BuildText() const;

  std::vector<std::unique_ptr<st_Section>> sections_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> position
  TStringList preamble_;
};
