/*
 * Implements the line list's bounds-checked access and edits. Each change is made to the vector
 * first, and then the single observer, when one is set, is told about it. Replacing a line is
 * reported as a deletion followed by an addition at the same index. SetText rebuilds the list
 * through Clear and Add, so the observer sees Cleared and then one LineAdded per line.
 */
#include "platform/StringList.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"

namespace {
[[noreturn]] void IndexError(std::size_t index) {
  throw EListError("List index out of bounds (" + IntToStr(static_cast<long long>(index)) + ")");
}
}  // namespace

const std::string& TStrings::operator[](std::size_t index) const {
  if (index >= items_.size()) IndexError(index);
  return items_[index];
}

void TStrings::Set(std::size_t index, const std::string& line) {
  if (index >= items_.size()) IndexError(index);
  items_[index] = line;
  if (observer_) {
    observer_->LineDeleted(index);
    observer_->LineAdded(index, line);
  }
}

std::size_t TStrings::Add(const std::string& line) {
  items_.push_back(line);
  if (observer_) observer_->LineAdded(items_.size() - 1, line);
  return items_.size() - 1;
}

void TStrings::Insert(std::size_t index, const std::string& line) {
  // Inserting at Count() is allowed and appends the line.
  if (index > items_.size()) IndexError(index);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), line);
  if (observer_) observer_->LineAdded(index, line);
}

void TStrings::Delete(std::size_t index) {
  if (index >= items_.size()) IndexError(index);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  if (observer_) observer_->LineDeleted(index);
}

void TStrings::Clear() {
  items_.clear();
  if (observer_) observer_->Cleared();
}

std::string TStrings::Text(const char* lineBreak) const {
  std::string out;
  for (const auto& line : items_) {
    out += line;
    out += lineBreak;
  }
  return out;
}

void TStrings::SetText(const std::string& text) {
  Clear();
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      Add(line);
      line.clear();
      // A CR directly followed by LF ends only one line: "a\r\nb" gives two lines, not three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text puts a break after the last line, so its result reads back without an extra empty line;
  // an unterminated last line is still kept.
  if (!line.empty()) Add(line);
}

void TStrings::SaveToFile(const std::string& path) const { WriteFileSafely(path, Text("\n")); }
